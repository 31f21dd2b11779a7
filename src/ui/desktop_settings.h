// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop program searches with: the session settings made from a configuration, and the
// configuration pointed at the built-in simulator while the program searches it (--demo, or the first-run
// screen's 试用内置模拟站点). The program's start and the window's reconfiguration both go through here, so a
// configuration read again is searched as the one read at start was.
//
//   DesktopEngine engine(desktopSessionSettings(config));
//   engine.replaceSettings(desktopSessionSettings(pointAtSimulator(config, sites), engine.settings().limits));
#pragma once

#include "config/site_config.h"
#include "net/http_limits.h"
#include "search/search_session.h"
#include "sim/demo_sites.h"

namespace musha {

// The user's settings with the six sources pointed at the simulator (host, scheme and 磁力's page-turn
// placeholder); sources a user added keep their own hosts. No announcement is read and no proxy used.
SiteConfig pointAtSimulator(SiteConfig config, const sim::DemoSites& sites);

// The pipeline's session settings (session_settings.h) for `config`; a back-off state that cannot be saved
// is said on stderr.
SessionSettings desktopSessionSettings(SiteConfig config, HttpLimits limits = {});

}  // namespace musha
