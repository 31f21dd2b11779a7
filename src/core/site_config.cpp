/*
 * Helpers around the site configuration: the proxy as an optional, adopting a source catalog and
 * the default configuration with each source's own host. It also checks that a host is a DNS-style
 * name with an optional port.
 */
#include "core/site_config.h"

#include <algorithm>
#include <charconv>

#include "core/builtin_sources.h"

namespace musha {

std::optional<std::string> SiteConfig::proxyOrNone() const {
    if (proxy.empty()) return std::nullopt;
    return proxy;
}

void SiteConfig::useSources(std::shared_ptr<const SourceCatalog> catalog) {
    // Configured hosts are kept for the positions both lists share, and new positions take the
    // catalog's host. When the catalog is smaller, the extra entries are dropped, and new schemes
    // and disabled entries are default-constructed.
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

namespace {

bool isLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool isHostName(std::string_view name) {
    // A name may have at most 253 characters, and each label 1 to 63 letters, digits or hyphens,
    // not starting or ending with a hyphen. So "a..b" and "abc." fail on an empty label.
    if (name.empty() || name.size() > 253) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = name.find('.', start);
        const std::string_view label = name.substr(start, dot == std::string_view::npos ? name.npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!isLabelChar(c)) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

bool isPort(std::string_view port) {
    // from_chars takes no sign, and the whole text must be digits in range: "8080" passes, while
    // "0", "65536" and "+80" fail.
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    return error == std::errc{} && end == port.data() + port.size() && value >= 1 && value <= 65535;
}

}  // namespace

bool isPlainHost(std::string_view host) {
    const std::size_t colon = host.find(':');
    // Only the first colon splits the host, so "h:1:2" fails because ":2" is left after the parsed
    // port.
    if (colon == std::string_view::npos) return isHostName(host);
    return isHostName(host.substr(0, colon)) && isPort(host.substr(colon + 1));
}

}  // namespace musha
