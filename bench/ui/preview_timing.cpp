// SPDX-License-Identifier: GPL-3.0-or-later
// The preview window's times, through the main window's own preview action against the site simulator in
// this process: from the action to the window showing its loading note, and from the action to the
// fragment showing in place of the note; with a cold helper (none running: the helper program starts)
// and for a second preview in the open window. Prints the medians of RUNS rounds, each round a cold
// preview and a second one, the window closed after it.
//
//   preview-timing [RUNS]                                without a display it runs itself under xvfb-run -a
//   bench/ui/under_weston.sh preview-timing [RUNS]       on Wayland
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include "config/config_file.h"
#include "search/session_settings.h"
#include "sim/site_simulator.h"
#include "text/encoding.h"
#include "ui/desktop_engine.h"
#include "ui/main_window.h"

namespace {

using musha::PreviewWindow;
constexpr std::chrono::seconds kBound{60};  // a preview not shown by then counts as failed

// Processes events until `done` holds or the bound passes; true if it held.
bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    while (!done()) {
        if (clock.elapsed() > std::chrono::milliseconds(kBound).count()) return false;
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

struct Times {
    double toWindow = -1;    // ms from the action to the window showing its note
    double toFragment = -1;  // ms from the action to the fragment in its place
};

// Selects `row` and runs the preview action; the times as the helper reports them.
std::optional<Times> preview(musha::MainWindow& window, const musha::ResultRow& row) {
    musha::ResultList* list = window.超级列表框1;
    list->clear();
    list->appendRows({row});
    list->setCurrentIndex(list->model()->index(0, 0));
    QElapsedTimer clock;
    Times times;
    clock.start();
    const QPointer<PreviewWindow> before = window.previewWindow();
    // The window object of an open preview is known before the action; a cold one is made by it, and the
    // helper's first report comes through the event loop, after the connections below.
    std::vector<QMetaObject::Connection> connections;
    const auto watch = [&](PreviewWindow* preview) {
        connections.push_back(QObject::connect(preview, &PreviewWindow::windowShown, [&] {
            if (times.toWindow < 0) times.toWindow = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }));
        connections.push_back(QObject::connect(preview, &PreviewWindow::fragmentShown, [&] {
            if (times.toFragment < 0) times.toFragment = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }));
    };
    if (before) watch(before);
    window.previewResource();
    if (!before && window.previewWindow() != nullptr) watch(window.previewWindow());
    const bool done = waitUntil([&] { return times.toWindow >= 0 && times.toFragment >= 0; });
    for (const auto& connection : connections) QObject::disconnect(connection);
    if (!done) return std::nullopt;
    return times;
}

double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Without a display and not on Wayland, the X11 figures need a display of their own.
void runUnderXvfbIfNoDisplay(char** argv) {
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return;
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                               const_cast<char*>("-screen 0 1280x1024x24")};
    for (char** arg = argv; *arg != nullptr; ++arg) args.push_back(*arg);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    std::cerr << "preview-timing: no display and no xvfb-run\n";
    std::exit(3);
}

}  // namespace

int main(int argc, char** argv) {
    runUnderXvfbIfNoDisplay(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb" : "wayland");
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QApplication app(argc, argv);
    musha::sim::SiteSimulator sites;
    sites.setBehaviour(musha::sim::Site::Lesou, {.hits = 3});
    musha::DesktopEngine engine(
        musha::pipelineSessionSettings(musha::parseSiteConfig(sites.configToml(), "simulator"), musha::HttpLimits{}));
    musha::MainWindow window(engine);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.endProgram = [] {};
    window.show();
    const auto hits = musha::sim::SiteSimulator::expectedHits(musha::sim::Site::Lesou, "abc", 1, 3);
    const auto rowOf = [](const musha::sim::SimHit& hit) {
        return musha::ResultRow{musha::utf8ToGbk(hit.title), musha::utf8ToGbk(hit.size), musha::utf8ToGbk(hit.link),
                                musha::Text(musha::sim::displayName(musha::sim::Site::Lesou))};
    };

    std::vector<double> coldWindow, coldFragment, secondWindow, secondFragment;
    int failed = 0;
    for (int run = 0; run < runs; ++run) {
        const auto cold = preview(window, rowOf(hits[0]));
        const auto second = cold ? preview(window, rowOf(hits[1])) : std::nullopt;
        if (!cold || !second) ++failed;
        if (cold) {
            coldWindow.push_back(cold->toWindow);
            coldFragment.push_back(cold->toFragment);
        }
        if (second) {
            secondWindow.push_back(second->toWindow);
            secondFragment.push_back(second->toFragment);
        }
        QPointer<PreviewWindow> open = window.previewWindow();
        delete open.data();  // the helper ends with it
    }
    std::printf("preview window, median of %d rounds (platform %s)%s\n", runs,
                qPrintable(QGuiApplication::platformName()),
                failed > 0 ? (" -- " + std::to_string(failed) + " rounds never showed").c_str() : "");
    std::printf("%-30s %12s %15s %8s\n", "", "cold helper", "second preview", "goal");
    std::printf("%-30s %12.1f %15.1f %8s\n", "click to window shown (ms)", median(coldWindow), median(secondWindow),
                "<= 300");
    std::printf("%-30s %12.1f %15.1f %8s\n", "click to fragment shown (ms)", median(coldFragment),
                median(secondFragment), "");
    return 0;
}
