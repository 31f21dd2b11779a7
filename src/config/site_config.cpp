#include "config/site_config.h"

#include <algorithm>

#include "sources/builtin_sources.h"

namespace musha {

std::optional<std::string> SiteConfig::proxyOrNone() const {
    if (proxy.empty()) return std::nullopt;
    return proxy;
}

void SiteConfig::useSources(std::shared_ptr<const SourceCatalog> catalog) {
    const std::size_t kept = std::min(hosts.size(), catalog->size());
    hosts.resize(catalog->size());
    schemes.resize(catalog->size());
    disabled.resize(catalog->size());
    for (std::size_t i = kept; i < catalog->size(); ++i) hosts[i] = (*catalog)[i].host;
    sources = std::move(catalog);
}

SiteConfig defaultSiteConfig() {
    SiteConfig config;
    for (SourceId id : config.sourceIds()) config.hosts[indexOf(id)] = config.source(id).host;
    return config;
}

// A source a user added comes with a real host, so only a configuration of the six alone can reach none.
bool reachesNoSite(const SiteConfig& config) { return config.hosts == defaultSiteConfig().hosts; }

}  // namespace musha
