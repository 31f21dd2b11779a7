// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop_engine.h"

namespace musha {

// Members are built in declared order: the bridge first, so the session can use it, and the
// session before settings_, so its copy is made before sessionSettings is moved from.
DesktopEngine::DesktopEngine(SessionSettings sessionSettings, std::unique_ptr<sim::DemoSites> simulator)
    : session(sessionSettings, bridge), settings_(std::move(sessionSettings)), simulator_(std::move(simulator)) {}

DesktopEngine::~DesktopEngine() = default;

// settings_ gets a copy and the session gets the moved original, so settings() and the session
// agree.
void DesktopEngine::replaceSettings(SessionSettings sessionSettings) {
    settings_ = sessionSettings;
    session.replaceSettings(std::move(sessionSettings));
}

// Repeated calls return the same simulator, including one given at construction.
const sim::DemoSites& DesktopEngine::startSimulator() {
    if (!simulator_) simulator_ = std::make_unique<sim::DemoSites>();
    return *simulator_;
}

}  // namespace musha
