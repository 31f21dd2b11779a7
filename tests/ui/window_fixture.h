// SPDX-License-Identifier: GPL-3.0-or-later
// A MainWindow over a real SearchSession, optionally pointed at the site simulator, for widget tests.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "config/config_file.h"
#include "config/config_place.h"
#include "search/session_settings.h"
#include "sim/site_simulator.h"
#include "text/encoding.h"
#include "ui/desktop_engine.h"
#include "ui/main_window.h"

namespace musha {

inline void PrintTo(const ResultRow& row, std::ostream* os) {
    *os << "{" << gbkAsUtf8(row.title) << " | " << gbkAsUtf8(row.size) << " | " << gbkAsUtf8(row.address) << " | "
        << gbkAsUtf8(row.source) << "}\n";
}

}  // namespace musha

namespace musha::testing {

inline QString u8(const char* text) { return QString::fromUtf8(text); }

// Short limits so a stalled site costs a test seconds, not minutes.
inline HttpLimits quickLimits() {
    HttpLimits limits;
    limits.connectTimeout = std::chrono::seconds(2);
    limits.stallTimeout = std::chrono::seconds(2);
    limits.totalTimeout = std::chrono::seconds(5);
    return limits;
}

struct WindowFixture {
    // `place`: where the window reads its configuration again (none: it reads the defaults).
    explicit WindowFixture(SiteConfig config = defaultSiteConfig(), HttpLimits limits = quickLimits(),
                           ConfigPlace place = {})
        : engine(pipelineSessionSettings(std::move(config), std::move(limits))),
          session(engine.session),
          window(std::make_unique<MainWindow>(engine, std::move(place))) {
        window->setAttribute(Qt::WA_DeleteOnClose, false);  // owned here
        window->openAddress = [](const QString&) {};
        window->endProgram = [] {};
    }

    DesktopEngine engine;
    SearchSession& session;
    std::unique_ptr<MainWindow> window;
};

// A simulator and the configuration that points at it.
struct SimulatedSites {
    sim::SiteSimulator sites;
    SiteConfig config() const { return parseSiteConfig(sites.configToml(), "simulator"); }
};

// Processes events until `done` holds or `timeout` passes; true if it held.
inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeout.count()) return false;
        QTest::qWait(20);
    }
    return true;
}

// Types `text` into `widget` one character at a time (keyClicks cannot send Chinese characters).
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), {});
}

// Ctrl+C in `widget`. QTest leaves Control counted as held after a click with it; a release without
// modifiers puts the application's modifier state back, so a later selection is not taken as Ctrl+click.
inline void pressCopy(QWidget* widget) {
    QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier);
    QTest::keyRelease(widget, Qt::Key_Control);
}

}  // namespace musha::testing
