// SPDX-License-Identifier: GPL-3.0-or-later
// Handing an address to the desktop's handler for its scheme (a magnet address to the torrent client),
// through xdg-open, without waiting for it.
//
//   openWithDesktopHandler(QUrl("magnet:?xt=urn:btih:..."), window, [](const QString& why) { say(why); });
//
// `failed` runs later on the GUI thread, once, with a line for the user, when xdg-open is missing, cannot
// start, or finds no handler (it ends with a non-zero status); it never runs once `context` is gone. The
// handler's own output stays off the terminal.
#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QUrl>

namespace musha {

void openWithDesktopHandler(const QUrl& address, QObject* context, std::function<void(const QString& why)> failed);

}  // namespace musha
