// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/window_gone_watch.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include <QCoreApplication>
#include <QGuiApplication>

namespace musha {

WindowGoneWatch::WindowGoneWatch(QWidget& window, std::function<void()> gone) : gone_(std::move(gone)) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
    window_ = static_cast<quint32>(window.winId());
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowGoneWatch::~WindowGoneWatch() {
    if (window_ != 0) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowGoneWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    if (destroyed->window == window_ && gone_) gone_();
    return false;
}

bool WindowGoneWatch::windowExists() const {
    if (window_ == 0) return true;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) return true;
    xcb_connection_t* connection = x11->connection();
    xcb_generic_error_t* error = nullptr;  // BadWindow once it is gone; taken here, not sent to Qt's handler
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window_), &error),
        &std::free);
    std::free(error);
    return reply != nullptr;
}

}  // namespace musha
