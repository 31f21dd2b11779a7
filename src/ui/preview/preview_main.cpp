// musha-preview: the helper program that shows the preview window with its web-page view, so that the
// browser engine (and the OpenGL it brings) lives in a process of its own, started on the first preview.
// A crash of the engine costs the preview, never the main window, and closing the preview gives back
// everything the engine took.
//
//   musha-preview                  started by musha with the channel's socket as file descriptor 3
//   musha-preview --allow-images   the same, and the view loads the fragment's remote pictures
//
// The program ends when its window is closed or when musha closes the channel.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <QApplication>
#include <QStringList>

#include "ui/preview/fragment_view.h"
#include "ui/preview/preview_page.h"

namespace {

constexpr int kChannelFd = 3;

}  // namespace

int main(int argc, char** argv) {
    // The engine refuses to start as root unless its sandbox is off.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    musha::registerFragmentScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // the web view needs it from the start
    QApplication app(argc, argv);
    QApplication::setApplicationName("musha-preview");
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool allowImages = arguments.contains("--allow-images");
    for (const QString& argument : arguments) {
        if (argument == "--allow-images") continue;
        std::fprintf(stderr, "musha-preview: unknown argument %s (only --allow-images)\n", qPrintable(argument));
        return 2;
    }
    if (fcntl(kChannelFd, F_GETFD) < 0) {
        std::fputs("musha-preview: started by musha only (no channel on file descriptor 3)\n", stderr);
        return 2;
    }
    musha::PreviewChannel channel{musha::sim::OwnedFd(kChannelFd)};
    channel.onClosed = [] { QCoreApplication::quit(); };
    musha::PreviewPage page(channel, allowImages);
    page.show();
    return QApplication::exec();
}
