// SPDX-License-Identifier: GPL-3.0-or-later
// How long the sources dialog takes to open with the most sources a configuration searches (64: the six
// built-in ones and 58 definition files of a user's folder): from its construction to the first paint of
// its table, as the window makes it when first opened. The configuration is read once beforehand, as the
// window holds it already. Prints a markdown table of the median and the slowest of RUNS openings. On
// Wayland it draws without a client buffer integration unless one is named, as the program does.
//
//   sources-dialog-bench [RUNS]     on the platform QT_QPA_PLATFORM names (offscreen when none)
//   bench/ui/under_weston.sh sources-dialog-bench [RUNS]      on Wayland
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QTableView>
#include <QTemporaryDir>

#include "config/config_place.h"
#include "ui/preview_window.h"
#include "ui/sources_dialog.h"

namespace {

// Notes the first paint of the watched widget.
class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return QObject::eventFilter(watched, event);
    }
};

std::string userDefinition(int number) {
    const std::string id = "site" + std::to_string(number);
    return "id = \"" + id + "\"\nname = \"Site " + std::to_string(number) + "\"\nhost = \"" + id +
           ".musha.invalid\"\n[new_search]\naddress = \"{site}/s?q={keyword}\"\n"
           "[pattern]\nregex = '<a href=\"(magnet:[^\"]+)\">(.*?)</a>'\n[cells]\ntitle = 2\naddress = 1\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty(musha::kWaylandBufferIntegration)) qputenv(musha::kWaylandBufferIntegration, "none");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    const QTemporaryDir folder;
    const std::string sources = folder.filePath(QStringLiteral("sources")).toStdString();
    QDir().mkpath(QString::fromStdString(sources));
    for (int number = 6; number < static_cast<int>(musha::kMaxSources); ++number)
        std::ofstream(sources + "/site" + std::to_string(number) + ".toml") << userDefinition(number);
    const musha::ConfigPlace place{musha::ConfigLocation{folder.filePath(QStringLiteral("config.toml")).toStdString(), false},
                                  sources, false};
    const musha::SiteConfig config = musha::reloadSiteConfig(place);

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        auto dialog = std::make_unique<musha::SourcesDialog>(config, place);
        FirstPaint paint;
        dialog->findChild<QTableView*>(QStringLiteral("sourcesTable"))->viewport()->installEventFilter(&paint);
        dialog->show();
        while (!paint.painted && clock.elapsed() < 10'000) QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!paint.painted) {
            std::fprintf(stderr, "sources-dialog-bench: the table was not painted within 10 s\n");
            return 1;
        }
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("## The sources dialog with %zu sources (%s)\n\n", config.sources.size(),
                qPrintable(QApplication::platformName()));
    std::printf("| work | ms | goal |\n|---|---:|---|\n");
    std::printf("| made and its table painted, median of %d | %.1f | <= 100 %s |\n", runs, median, median <= 100 ? "met" : "NOT MET");
    std::printf("| the slowest of the %d | %.1f | |\n", runs, times.back());
    return 0;
}
