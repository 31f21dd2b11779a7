// SPDX-License-Identifier: GPL-3.0-or-later
// Reading SiteConfig from a TOML file.
//
//   SiteConfig c = loadSiteConfig(std::nullopt, environmentVariable);  // MUSHA_CONFIG, XDG, ~/.config
//   SiteConfig d = parseSiteConfig(R"([sites]
//   lesou = "127.0.0.1:8081")", "inline.toml");
//
// The file holds exactly these keys; every one is optional and falls back to defaultSiteConfig():
//
//   [sites]   octopus, h31bt, cili, lesou, btfactory, resourcesea, and the id of any source a user added
//             (strings, host[:port] or https://host[:port])
//   [sources] disabled   (a list of source ids: those are not asked and not shown)
//   [app]     cili_page_turn_placeholder, announcement_url, note_page_url, proxy, sources_dir,
//             check_in_source   (strings)
//             global_enter_hotkey, history, preview_images, check_in, back_off   (booleans)
//   [torznab.<name>]  url, apikey, name (strings), categories (a list of numbers): a Torznab endpoint
//             searched as the source "torznab-<name>" (torznab_config.h)
//   [client.<name>]  kind, url, username, password, secret, category, save_path (strings), labels (a list
//             of strings), paused (a boolean): a download client results can be sent to (client_config.h)
//
// Besides the file, the user's own source definitions are read: every *.toml of sources_dir (relative to
// the file's folder), else of the default folder ($XDG_CONFIG_HOME/musha/sources, else
// ~/.config/musha/sources). One whose id is a built-in's replaces it, another is added after the six
// (source_catalog.h).
//
// Unknown tables or keys, wrong types, a host that is not a plain host[:port], TOML syntax errors and a bad
// source definition throw ConfigError, whose message names the file, the line and the key. A file that is
// no regular file, larger than 1 MiB or nested too deep (toml_bounds.h) is refused before it is parsed.
//
// Changes are written back by config_writer.h, which keeps every byte of the file they do not change.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "config/site_config.h"

namespace musha {

class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses TOML `content`; `fileName` names it in error messages and is the base of a relative sources_dir.
// Without sources_dir the definitions of `defaultSourcesFolder` are read ("": none).
SiteConfig parseSiteConfig(std::string_view content, std::string_view fileName,
                           const std::string& defaultSourcesFolder = "");

// Reads and parses the file at `path`; a missing or unreadable file is a ConfigError. A file holding an
// API key, a client's password or token that other users may read gives a line in the configuration's warnings.
SiteConfig readSiteConfigFile(const std::string& path, const std::string& defaultSourcesFolder = "");

// Adds the definitions of `folder` to `config` (a missing folder holds none); a bad one is a ConfigError.
void useUserSources(SiteConfig& config, const std::string& folder);

// Looks up an environment variable; nullopt when unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const char*)>;

// The process environment.
std::optional<std::string> environmentVariable(const char* name);

// Which file to read: `explicitPath` (from --config), else $MUSHA_CONFIG, else
// $XDG_CONFIG_HOME/musha/config.toml, else $HOME/.config/musha/config.toml. The bool is true when the
// file was named (explicitly or by MUSHA_CONFIG): then a missing file is an error, while a missing default
// file means the built-in defaults. nullopt when no default location can be formed (no XDG, no HOME).
struct ConfigLocation {
    std::string path;
    bool named = false;
};
std::optional<ConfigLocation> locateSiteConfig(const std::optional<std::string>& explicitPath,
                                               const EnvironmentLookup& env);

// The folder of the user's own definitions: $XDG_CONFIG_HOME/musha/sources, else ~/.config/musha/sources.
std::string defaultSourcesFolder(const EnvironmentLookup& env);

// The file `name` in musha's state folder: $XDG_STATE_HOME/musha/NAME, else ~/.local/state/musha/NAME;
// nullopt when neither variable is set.
std::optional<std::filesystem::path> stateFilePath(const EnvironmentLookup& env, std::string_view name);

// locateSiteConfig + readSiteConfigFile, with the defaults for a missing default file; either way the
// definitions of defaultSourcesFolder are read.
SiteConfig loadSiteConfig(const std::optional<std::string>& explicitPath, const EnvironmentLookup& env);

// loadSiteConfig for a location already found (nullopt: none could be formed, the defaults).
SiteConfig loadSiteConfigAt(const std::optional<ConfigLocation>& location, const std::string& defaultSourcesFolder);

// The folder the definitions of `config`, read from `fileName`, come from: its sources_dir (relative to
// the file's folder), else `defaultFolder`.
std::string userSourcesFolder(const SiteConfig& config, std::string_view fileName, const std::string& defaultFolder);

}  // namespace musha
