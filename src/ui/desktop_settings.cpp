// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop_settings.h"

#include <iostream>
#include <optional>
#include <string>

#include "config/config_file.h"
#include "search/session_settings.h"

namespace musha {

SiteConfig pointAtSimulator(SiteConfig config, const sim::DemoSites& sites) {
    const SiteConfig simulated = parseSiteConfig(sites.configToml(), "demo");
    for (const Source& site : simulated.sources) {
        const std::optional<std::size_t> place = sourceWithId(config.sources, site.id());
        if (!place) continue;
        Source& source = config.sources[*place];
        source.host = site.host;
        source.scheme = site.scheme;
        source.placeholder = site.placeholder;
    }
    config.announcementUrl.clear();
    config.proxy.clear();
    return config;
}

SessionSettings desktopSessionSettings(SiteConfig config, HttpLimits limits) {
    return pipelineSessionSettings(std::move(config), std::move(limits),
                                   [](const std::string& line) { std::cerr << "musha: " + line + "\n"; });
}

}  // namespace musha
