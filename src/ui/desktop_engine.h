// SPDX-License-Identifier: GPL-3.0-or-later
// DesktopEngine: what the desktop program keeps beside its windows and longer than any of them: the search
// session with its bridge to the GUI thread, the runner of the item actions' and the version check's
// requests, and the built-in simulator while the program searches it.
//
//   DesktopEngine engine(desktopSessionSettings(config));   // desktop_settings.h
//   auto* window = new MainWindow(engine, place);
//   engine.replaceSettings(desktopSessionSettings(changed, engine.settings().limits));  // the next search's
#pragma once

#include <memory>

#include "search/search_session.h"
#include "sim/demo_sites.h"
#include "ui/session_bridge.h"
#include "ui/task_runner.h"

namespace musha {

class DesktopEngine {
public:
    // `simulator`: the sites the settings point at under --demo; none otherwise.
    explicit DesktopEngine(SessionSettings sessionSettings, std::unique_ptr<sim::DemoSites> simulator = nullptr);
    ~DesktopEngine();
    DesktopEngine(const DesktopEngine&) = delete;
    DesktopEngine& operator=(const DesktopEngine&) = delete;

    // The settings the next search runs with: the last ones given. A search already under way keeps those
    // it started with (search_session.h).
    const SessionSettings& settings() const { return settings_; }
    // The next action of the session (a search, a page turn) runs with `sessionSettings`.
    void replaceSettings(SessionSettings sessionSettings);

    // The simulator the program can search; null until --demo or startSimulator started it.
    const sim::DemoSites* simulator() const { return simulator_.get(); }
    // Starts the simulator unless it runs (on this thread, which it ends with: the GUI thread). Throws
    // std::runtime_error when it cannot start.
    const sim::DemoSites& startSimulator();

    SessionBridge bridge;
    SearchSession session;
    TaskRunner tasks;

private:
    SessionSettings settings_;
    std::unique_ptr<sim::DemoSites> simulator_;
};

}  // namespace musha
