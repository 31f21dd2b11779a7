// SPDX-License-Identifier: GPL-3.0-or-later
// The [client.<name>] tables of config.toml: each a download client the user runs, which results can be
// sent to (clients/download_client.h).
//
//   [client.nas]
//   kind = "qbittorrent"          # or "transmission", "aria2"
//   url = "http://192.168.1.5:8080"
//   username = "admin"            # qbittorrent (required), transmission (optional)
//   password = "…"                # a secret, as username
//   secret = "…"                  # aria2's RPC token (optional), a secret
//   category = "films"            # optional, qbittorrent only
//   labels = ["musha"]            # optional: qbittorrent's tags, transmission's labels
//   save_path = "/srv/downloads"  # optional: the folder on the client's machine
//   paused = true                 # optional: added without starting (false by default)
//
// A key the kind does not take, an unknown kind, a url that is not http(s)://host[:port][/path] and a
// value with a control character are ConfigErrors naming the file, the line and the key; a secret's value
// is never quoted.
#pragma once

#include <string_view>

#include <toml++/toml.h>

#include "config/config_file.h"
#include "config/site_config.h"

namespace musha {

// Adds a client per table of the [client] table `table` to config.clients, in the order of their names.
void readClients(const toml::table& table, std::string_view fileName, SiteConfig& config);

// The client named `name` (exactly); null for none.
const ClientSettings* clientNamed(const SiteConfig& config, std::string_view name);

}  // namespace musha
