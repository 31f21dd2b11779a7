// The settings that point musha at its search sites, and the few application switches beside them.
//
//   SiteConfig config = defaultSiteConfig();            // hosts in the reserved ".invalid" domain
//   config.hosts[indexOf(SourceId::Lesou)] = "127.0.0.1:8081";
//   std::string_view h = config.host(SourceId::Lesou);
//   for (SourceId id : config.sourceIds()) ask(config.source(id));   // the six, then any a user added
//
// Loading from a TOML file is in config_file.h.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/address_rules.h"
#include "sources/source_catalog.h"
#include "sources/source_id.h"

namespace musha {

struct SiteConfig {
    // The definitions of the sources searched, indexed by SourceId (source_catalog.h); never null.
    std::shared_ptr<const SourceCatalog> sources = builtinCatalog();
    // host[:port] of each source, no scheme, indexed by SourceId; one per definition.
    std::vector<std::string> hosts = std::vector<std::string>(kSourceCount);
    // The scheme [sites] gave a source ("https" for "https://host"); "": the definition's own.
    std::vector<std::string> schemes = std::vector<std::string>(kSourceCount);
    // Sources turned off in [sources] disabled: they send no request and the window does not show them.
    std::vector<bool> disabled = std::vector<bool>(kSourceCount);
    // What the Cili slot gets on page turns (fetched as it stands); empty: Cili sends no request then.
    std::string ciliPageTurnPlaceholder;
    std::string announcementUrl;  // version-announcement page; empty: no check
    std::string notePageUrl;      // the page the link label opens
    bool globalEnterHotkey = false;
    bool keepHistory = true;      // the window keeps the keywords searched (see search_history.h)
    bool previewImages = false;   // the preview loads the fragment's pictures from their sites
    std::string proxy;            // host:port of an HTTP proxy for every request; empty: direct
    std::string sourcesDir;       // where a user's own definitions are read from; empty: the default folder

    const std::string& host(SourceId id) const { return hosts[indexOf(id)]; }
    const SourceDefinition& source(SourceId id) const { return (*sources)[indexOf(id)]; }
    std::size_t sourceCount() const { return sources->size(); }
    std::vector<SourceId> sourceIds() const { return catalogIds(*sources); }
    // Searched: not turned off in [sources] disabled.
    bool enabled(SourceId id) const { return !disabled[indexOf(id)]; }
    // Makes `catalog` the sources searched: a source already here keeps its host, scheme and switch; a new
    // one starts with its definition's host.
    void useSources(std::shared_ptr<const SourceCatalog> catalog);
    // "http" or "https": what [sites] said, else `definitionScheme`.
    const std::string& scheme(SourceId id, const std::string& definitionScheme) const {
        return schemes[indexOf(id)].empty() ? definitionScheme : schemes[indexOf(id)];
    }
    std::optional<std::string> proxyOrNone() const;
};

// Built-in defaults: every host is a name under ".invalid", which never resolves, so an unconfigured
// musha reaches no real site; all app settings are empty or off.
SiteConfig defaultSiteConfig();

// True while every site's host is still its built-in placeholder: such a musha reaches no site at all,
// which a front end tells a newcomer rather than listing six empty answers without a word.
bool reachesNoSite(const SiteConfig& config);

}  // namespace musha
