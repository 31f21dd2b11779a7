// SPDX-License-Identifier: GPL-3.0-or-later
// The settings that point musha at its search sites, and the few application switches beside them.
//
//   SiteConfig config = defaultSiteConfig();              // hosts in the reserved ".invalid" domain
//   config.source("lesou").host = "127.0.0.1:8081";
//   for (const Source& s : config.sources) ask(s);          // the six, then any a user added
//
// Loading from a TOML file is in config_file.h.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clients/client_settings.h"
#include "sources/source_catalog.h"

namespace musha {

struct SiteConfig {
    // The sources searched, each with its host, scheme, switch and placeholder (source_catalog.h).
    SourceCatalog sources = builtinCatalog();
    std::string announcementUrl;  // version-announcement page; empty: no check
    std::string notePageUrl;      // the page the link label opens
    // The check-in sent at start when no new version is announced, to the site of the source with id
    // checkInSource; off when checkIn is false (or no such source is searched).
    bool checkIn = true;
    std::string checkInSource = "octopus";
    bool globalEnterHotkey = false;
    bool backOff = false;         // skip a source that keeps timing out or failing with 5xx/429 (back_off.h)
    bool keepHistory = true;      // the window keeps the keywords searched (see search_history.h)
    bool previewImages = false;   // the preview loads the fragment's pictures from their sites
    std::string proxy;            // host:port of an HTTP proxy for every request; empty: direct
    std::string sourcesDir;       // where a user's own definitions are read from; empty: the default folder
    // The download clients results can be sent to ([client.<name>], client_config.h), by name.
    std::vector<ClientSettings> clients;
    // One line each about the file read that a front end tells the user, though the file is used (an API
    // key that other users may read).
    std::vector<std::string> warnings;

    // The source with id `id`; throws std::out_of_range when none has it.
    const Source& source(std::string_view id) const { return sources.at(positionOf(id)); }
    Source& source(std::string_view id) { return sources.at(positionOf(id)); }
    // The place of the source with id `id` in `sources`; throws std::out_of_range when none has it.
    std::size_t positionOf(std::string_view id) const;
    // The source whose id is exactly `id` (a row's sourceId); null for none. What the item actions go
    // by: ids are unique and stay when a definition renames its source.
    const Source* sourceWithId(std::string_view id) const;
    // The source whose rows carry the GBK display name `gbkName`; null for none. Names need not be
    // unique (the first such source is taken): rows are found by sourceWithId.
    const Source* sourceNamed(std::string_view gbkName) const;
    std::optional<std::string> proxyOrNone() const;
};

// Built-in defaults: every host is a name under ".invalid", which never resolves, so an unconfigured
// musha reaches no real site; all app settings are empty or off, the check-in on.
SiteConfig defaultSiteConfig();

// True while every site's host is still its built-in placeholder: such a musha reaches no site at all,
// which a front end tells a newcomer rather than listing six empty answers without a word.
bool reachesNoSite(const SiteConfig& config);

}  // namespace musha
