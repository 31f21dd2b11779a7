// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/picture_box.h"

#include <QPainter>
#include <QResizeEvent>

namespace musha {

PictureBox::PictureBox(std::function<QPixmap()> paintPicture, QWidget* parent)
    : QWidget(parent), paintPicture_(std::move(paintPicture)) {}

const QPixmap& PictureBox::picture() {
    // A null picture means it is not painted yet, so the paint function runs on the first request;
    // with no paint function a null pixmap comes back and nothing is drawn.
    if (picture_.isNull() && paintPicture_) picture_ = paintPicture_();
    return picture_;
}

void PictureBox::repaintPicture() {
    // Dropping the pixmap makes the next paintEvent call the paint function again, at the box's
    // current size.
    picture_ = QPixmap();
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(QPoint(0, 0), picture());
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    repaintPicture();
    QWidget::resizeEvent(event);
}

}  // namespace musha
