// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/window_gone_watch.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include <QCoreApplication>
#include <QGuiApplication>

namespace musha {

// Off X11 nothing is installed: window_ stays null, so nativeWindow gives 0, gone_ never runs and
// windowExists answers true.
WindowGoneWatch::WindowGoneWatch(QWidget& window, std::function<void()> gone) : gone_(std::move(gone)) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
    // Forces the native window to exist now, so that internalWinId has an X window to compare
    // against.
    window.winId();  // made now, if it is not yet
    window_ = &window;
    QCoreApplication::instance()->installNativeEventFilter(this);
    installed_ = true;
}

WindowGoneWatch::~WindowGoneWatch() {
    if (installed_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

quint32 WindowGoneWatch::nativeWindow() const {
    return window_ ? static_cast<quint32>(window_->internalWinId()) : 0;
}

bool WindowGoneWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event delivered by SendEvent; it is masked off so that such events are
    // recognised too.
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    // Compared against the window's current id on each event, so a native window Qt has made anew
    // is still followed.
    if (destroyed->window != 0 && destroyed->window == nativeWindow() && gone_) gone_();
    // Always false, so Qt handles the event as usual.
    return false;
}

bool WindowGoneWatch::windowExists() const {
    const quint32 window = nativeWindow();
    if (window == 0) return true;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) return true;
    xcb_connection_t* connection = x11->connection();
    xcb_generic_error_t* error = nullptr;  // BadWindow once it is gone; taken here, not sent to Qt's handler
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), &error),
        &std::free);
    // free does nothing on null when no error came back.
    std::free(error);
    return reply != nullptr;
}

}  // namespace musha
