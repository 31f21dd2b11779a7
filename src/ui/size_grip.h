// SPDX-License-Identifier: GPL-3.0-or-later
// SizeGrip: the bottom-right corner a borderless window is resized by. A press asks the window system to
// resize the window (QWindow::startSystemResize: X11 under a window manager, Wayland), which then follows
// the pointer; where the system cannot, the grip resizes the window itself as the mouse moves, as QSizeGrip
// does. Either way the window's minimum size holds.
//
//   auto* grip = new SizeGrip(window);   // a child of the window, placed in its bottom-right corner
#pragma once

#include <QSizeGrip>

namespace musha {

class SizeGrip : public QSizeGrip {
    Q_OBJECT
public:
    explicit SizeGrip(QWidget* window);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool systemResizing_ = false;  // the window system follows the pointer until the button is released
};

}  // namespace musha
