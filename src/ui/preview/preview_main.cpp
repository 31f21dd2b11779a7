// SPDX-License-Identifier: GPL-3.0-or-later
// musha-preview: the helper program that shows the preview window with its web-page view, so that the
// browser engine (and the OpenGL it brings) lives in a process of its own, started on the first preview.
// A crash of the engine costs the preview, never the main window, and closing the preview gives back
// everything the engine took.
//
//   musha-preview                  started by musha with the channel's socket as file descriptor 3
//   musha-preview --allow-images   the same, and the view loads the fragment's remote pictures
//
// The program ends when its window goes (closed, or destroyed by another program) or when musha closes the
// channel. The web engine's log lines go to stderr only when MUSHA_PREVIEW_LOG is set (to anything).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <QApplication>

#include "ui/preview/fragment_view.h"
#include "ui/preview/preview_page.h"
#include "ui/preview/window_gone_watch.h"

namespace {

constexpr int kChannelFd = 3;

}  // namespace

int main(int argc, char** argv) {
    // The channel and the arguments are checked before the window system is: its connection would take
    // file descriptor 3 when musha did not hand one over.
    struct stat channelState {};
    if (fstat(kChannelFd, &channelState) != 0 || !S_ISSOCK(channelState.st_mode)) {
        std::fputs("musha-preview: started by musha only (no channel on file descriptor 3)\n", stderr);
        return 2;
    }
    bool allowImages = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--allow-images") == 0) {
            allowImages = true;
            continue;
        }
        std::fprintf(stderr, "musha-preview: unknown argument %s (only --allow-images)\n", argv[i]);
        return 2;
    }
    // The web engine writes its own chatter to stderr on every start; it goes there only when asked for.
    if (qEnvironmentVariableIsEmpty("MUSHA_PREVIEW_LOG")) {
        const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quiet >= 0) {
            ::dup2(quiet, STDERR_FILENO);
            ::close(quiet);
        }
    }
    // The engine refuses to start as root unless its sandbox is off.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    musha::registerFragmentScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // the web view needs it from the start
    QApplication app(argc, argv);
    QApplication::setApplicationName("musha-preview");
    // On a window system the window draws through the GPU path from its first show: the web view, added
    // after the note has been painted, would otherwise make Qt destroy the native window and make it anew
    // (which a window manager sees as the window going). Read when the window is made, after this.
    const QString platform = QGuiApplication::platformName();
    if ((platform == "xcb" || platform.startsWith("wayland")) && qEnvironmentVariableIsEmpty("QT_WIDGETS_RHI"))
        qputenv("QT_WIDGETS_RHI", "1");
    musha::PreviewChannel channel{musha::OwnedFd(kChannelFd)};
    channel.onClosed = [] { QCoreApplication::quit(); };
    musha::PreviewPage page(channel, allowImages);
    page.show();
    // Once the window has gone, however it went, musha hears it at once: the engine's teardown that follows
    // takes a while, and a preview asked for meanwhile opens a window of its own.
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, [&channel] { channel.close(); });
    const musha::WindowGoneWatch gone(page, [&channel] {
        channel.close();
        QCoreApplication::quit();
    });
    return QApplication::exec();
}
