// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/size_grip.h"

#include <QMouseEvent>
#include <QWindow>

namespace musha {

SizeGrip::SizeGrip(QWidget* window) : QSizeGrip(window) { setObjectName("sizeGrip"); }

void SizeGrip::mousePressEvent(QMouseEvent* event) {
    systemResizing_ = false;
    // QSizeGrip asks the system itself on Wayland but not on X11; asked on both, a window manager resizes
    // the window as it resizes any other (its outline, its limits, the pointer held).
    QWindow* handle = window()->windowHandle();
    if (event->button() == Qt::LeftButton && handle != nullptr &&
        handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge)) {
        systemResizing_ = true;
        event->accept();
        return;
    }
    QSizeGrip::mousePressEvent(event);
}

void SizeGrip::mouseMoveEvent(QMouseEvent* event) {
    if (systemResizing_) return;
    QSizeGrip::mouseMoveEvent(event);
}

void SizeGrip::mouseReleaseEvent(QMouseEvent* event) {
    systemResizing_ = false;
    QSizeGrip::mouseReleaseEvent(event);
}

}  // namespace musha
