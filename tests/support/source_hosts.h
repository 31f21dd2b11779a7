// SPDX-License-Identifier: GPL-3.0-or-later
// The hosts of a configuration's sources, in catalog order: what tests compare when they check that a
// configuration still asks the built-in placeholders.
#pragma once

#include <string>
#include <vector>

#include "config/site_config.h"

namespace musha::test {

inline std::vector<std::string> hostsOf(const SiteConfig& config) {
    std::vector<std::string> hosts;
    for (const Source& source : config.sources) hosts.push_back(source.host);
    return hosts;
}

}  // namespace musha::test
