// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/picture_button.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace musha {

PictureButton::PictureButton(artwork::Button kind, QSize size, QWidget* parent)
    : QAbstractButton(parent), kind_(kind), size_(size) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);  // the keyword box keeps the keyboard; the window lets some be reached by Tab
}

QSize PictureButton::sizeHint() const { return size_; }

const QPixmap& PictureButton::face(artwork::ButtonFace which) {
    QPixmap& cached = faces_[static_cast<int>(which)];
    if (cached.isNull()) cached = artwork::buttonFace(kind_, which, size_);
    return cached;
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto which = isDown() ? artwork::ButtonFace::Pressed
                       : hovered_ ? artwork::ButtonFace::Hovered
                                  : artwork::ButtonFace::Normal;
    painter.drawPixmap(rect(), face(which));
    // A button reached with Tab shows that it holds the keyboard; a click never gives it focus.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void PictureButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace musha
