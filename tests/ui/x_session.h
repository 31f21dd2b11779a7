// SPDX-License-Identifier: GPL-3.0-or-later
// What the window-manager tests need of a real X display (ctest runs them under xvfb-run): a window
// manager started for the test program, and the X tools that read what it shows.
//
//   WindowManager openbox;                        // started, and managing, once constructed
//   QString window = findWindow(pid);             // the visible window of a process, "" if none yet
//   QRect outer = outerFrame(window);             // the window with its decoration, on the screen
#pragma once

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

namespace musha::testing {

// Runs an X tool and gives its standard output ("" when it fails).
QString runTool(const QString& program, const QStringList& arguments);

// openbox on the test's display, ended with the object.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running() const { return managing_; }

private:
    QProcess process_;
    bool managing_ = false;
};

// The visible top-level windows whose _NET_WM_PID is `pid`, as X window ids ("0x...").
QStringList windowsOf(qint64 pid);
// The window's title as the window manager shows it (_NET_WM_NAME).
QString titleOf(const QString& window);
// The window's client area, on the screen.
QRect clientArea(const QString& window);
// The decoration the window manager adds on each side (_NET_FRAME_EXTENTS); null when none.
QMargins frameExtents(const QString& window);
// The window with its decoration, on the screen.
QRect outerFrame(const QString& window);
// True when the window manager keeps the window iconic (minimised).
bool isIconic(const QString& window);

}  // namespace musha::testing
