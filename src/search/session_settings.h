// SPDX-License-Identifier: GPL-3.0-or-later
// Session settings whose workers run the source pipeline: what the programs use.
//
//   SearchSession session(pipelineSessionSettings(config, limits), observer);
#pragma once

#include "search/search_session.h"

namespace musha {

// With sites.backOff, the back-off state of $XDG_STATE_HOME/musha/back-off (back_off.h) and the real clock;
// with a memory of what endpoints said of their rows per request, shared by every copy of the settings.
// `warn` hears of a back-off state that cannot be saved (one line, once a run).
SessionSettings pipelineSessionSettings(SiteConfig sites = defaultSiteConfig(), HttpLimits limits = {},
                                        WarningSink warn = {});

}  // namespace musha
