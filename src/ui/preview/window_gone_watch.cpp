// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/window_gone_watch.h"

#include <xcb/xcb.h>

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

}  // namespace musha
