// SPDX-License-Identifier: GPL-3.0-or-later
// WindowGoneWatch: tells when a window is destroyed by someone else (another program destroying it on the
// X server, as `xdotool windowclose` does). Qt sends no close for that: the widget stays, invisible, and
// the program would run on with no window.
//
//   const WindowGoneWatch watch(page, [] { QCoreApplication::quit(); });   // after page.show()
//   if (!watch.windowExists()) ...          // asks the server now, ahead of events not yet read
//
// On X11 it reads the server's DestroyNotify for the window; on other platforms it never fires and the
// window always exists.
#pragma once

#include <functional>

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

namespace musha {

class WindowGoneWatch : public QAbstractNativeEventFilter {
public:
    WindowGoneWatch(QWidget& window, std::function<void()> gone);
    ~WindowGoneWatch() override;
    WindowGoneWatch(const WindowGoneWatch&) = delete;
    WindowGoneWatch& operator=(const WindowGoneWatch&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

    // Whether the window still exists on the server, asked by a round trip: true until it is destroyed,
    // even when its DestroyNotify is still on its way.
    bool windowExists() const;

private:
    // The window's X window now: Qt makes a widget's native window anew at times (its surface changing),
    // and the watch follows; 0 off X11 and once the widget has none.
    quint32 nativeWindow() const;

    QPointer<QWidget> window_;  // null off X11
    bool installed_ = false;
    std::function<void()> gone_;
};

}  // namespace musha
