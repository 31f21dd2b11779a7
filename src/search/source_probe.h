// SPDX-License-Identifier: GPL-3.0-or-later
// Probing sources: one real search per source, and how each ended, so a user can tell "site down" from
// "markup changed" before a search. What `musha-cli sources test` prints and the window's sources dialog
// shows.
//
//   std::jthread probing([&](std::stop_token stop) {
//       const auto probes = probeSources(config, {0, 7}, "ubuntu", stop, [](const SourceProbe& p) { ... });
//   });
//
// Every source probed is asked, whatever a back-off says; they run at once, each within the usual request
// limits (HttpLimits). A source with a caps address (a Torznab endpoint) is asked its rows per request
// first, as on a program's first search.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "config/site_config.h"
#include "sources/source_outcome.h"
#include "sources/torznab_caps.h"

namespace musha {

struct SourceProbe {
    std::size_t place = 0;            // in config.sources
    SourceOutcome outcome;            // how its search ended: rows, ms, kind, error, keyRefused
    std::optional<CapsReading> caps;  // what its endpoint said of its rows per request; none when not asked
    std::string request;              // "GET address" or "POST address\tbody …", as sent, secrets as "…"
    std::string hint;                 // what to do when it gave no rows (outcomeHint); "" when it did
};

// Asks each source at `places` (places in config.sources) once for `keywordUtf8`. A stop request of `stop`
// ends them at once (outcome Stopped). `onEach`, when set, is called on the worker's thread as each ends.
// Blocks until all have ended; returns them in the order of `places`.
std::vector<SourceProbe> probeSources(const SiteConfig& config, const std::vector<std::size_t>& places,
                                      std::string_view keywordUtf8, std::stop_token stop = {},
                                      const std::function<void(const SourceProbe&)>& onEach = {});

// One line of what to do about a source that gave no rows ("" for one that gave rows).
std::string outcomeHint(const SourceOutcome& outcome);

}  // namespace musha
