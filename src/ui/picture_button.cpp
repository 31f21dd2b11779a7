#include "ui/picture_button.h"

#include <QPainter>

namespace musha {

PictureButton::PictureButton(artwork::ButtonFaces faces, QWidget* parent)
    : QAbstractButton(parent), faces_(std::move(faces)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);  // the keyword box keeps the keyboard
}

QSize PictureButton::sizeHint() const { return faces_.normal.deviceIndependentSize().toSize(); }

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPixmap& face = isDown() ? faces_.pressed : hovered_ ? faces_.hovered : faces_.normal;
    painter.drawPixmap(rect(), face);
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
