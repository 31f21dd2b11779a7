// SPDX-License-Identifier: GPL-3.0-or-later
// DesktopEngine: what the desktop program keeps beside its windows and longer than any of them: the search
// session with its bridge to the GUI thread, and the runner of the item actions' and the version check's
// requests.
//
//   DesktopEngine engine(pipelineSessionSettings(config));
//   auto* window = new MainWindow(engine);
#pragma once

#include "search/search_session.h"
#include "ui/session_bridge.h"
#include "ui/task_runner.h"

namespace musha {

struct DesktopEngine {
    explicit DesktopEngine(SessionSettings sessionSettings)
        : settings(std::move(sessionSettings)), session(settings, bridge) {}

    const SessionSettings settings;
    SessionBridge bridge;
    SearchSession session;
    TaskRunner tasks;
};

}  // namespace musha
