// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/site_config.h"

#include <algorithm>
#include <stdexcept>

namespace musha {

std::size_t SiteConfig::positionOf(std::string_view id) const {
    if (const auto place = musha::sourceWithId(sources, id)) return *place;
    throw std::out_of_range("no source has the id \"" + std::string(id) + "\"");
}

const Source* SiteConfig::sourceWithId(std::string_view id) const {
    const auto place = musha::sourceWithId(sources, id);
    return place ? &sources[*place] : nullptr;
}

const Source* SiteConfig::sourceNamed(std::string_view gbkName) const {
    const auto named = std::find_if(sources.begin(), sources.end(), [&](const Source& s) { return s.name() == gbkName; });
    return named == sources.end() ? nullptr : &*named;
}

std::optional<std::string> SiteConfig::proxyOrNone() const {
    if (proxy.empty()) return std::nullopt;
    return proxy;
}

SiteConfig defaultSiteConfig() { return SiteConfig{}; }

// A source a user added comes with a real host, so only a configuration of the six alone can reach none.
bool reachesNoSite(const SiteConfig& config) {
    const SourceCatalog builtin = builtinCatalog();
    return std::equal(config.sources.begin(), config.sources.end(), builtin.begin(), builtin.end(),
                      [](const Source& a, const Source& b) { return a.host == b.host; });
}

}  // namespace musha
