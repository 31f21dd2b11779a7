// SPDX-License-Identifier: GPL-3.0-or-later
// The [torznab.<name>] tables of config.toml: each an indexer manager's Torznab endpoint, added to the
// catalog as one more source (sources/torznab_source.h).
//
//   [torznab.jackett]
//   url = "http://127.0.0.1:9117/api/v2.0/indexers/all/results/torznab/api"
//   apikey = "…"
//   name = "Jackett"            # optional: what its rows and status show
//   categories = [2000, 5000]   # optional: the "cat=" of its searches
#pragma once

#include <string>
#include <string_view>

#include <toml++/toml.h>

#include "config/config_file.h"
#include "config/site_config.h"

namespace musha {

// Adds a source per endpoint of the [torznab] table `table` to config.sources, in the file's order. A
// fault throws ConfigError naming the file, the line and the key ("config.toml:3: torznab.jackett.url:
// ..."); so do a name taken by another source and more sources than kMaxSources.
void readTorznabEndpoints(const toml::table& table, std::string_view fileName, SiteConfig& config);

// True when some source of `config` carries a secret (an API key), or some client a password or secret.
bool holdsSecrets(const SiteConfig& config);

// A one-line warning when the configuration file at `path` holds a secret and users other than its owner
// may read it (permission bits 077); "" otherwise.
std::string readableSecretsWarning(const SiteConfig& config, const std::string& path);

}  // namespace musha
