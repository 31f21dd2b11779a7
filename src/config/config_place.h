// SPDX-License-Identifier: GPL-3.0-or-later
// Where the configuration a program reads lives, so that a window that changes it writes the same file and
// the same definitions folder the programs read.
//
//   const ConfigPlace place = findConfigPlace(options.configPath, options.demo, environmentVariable);
//   if (place.writable()) writeConfigEdits(place.location->path, edits, place.defaultSourcesFolder);
//   const std::string folder = userSourcesFolder(place, config);   // where a new definition file goes
//   SiteConfig now = reloadSiteConfig(place);                       // what the next search reads
#pragma once

#include <optional>
#include <string>

#include "config/config_file.h"
#include "config/site_config.h"

namespace musha {

struct ConfigPlace {
    std::optional<ConfigLocation> location;  // config.toml as locateSiteConfig names it; none: no place formed
    std::string defaultSourcesFolder;        // the definitions folder when the file names none (sources_dir)
    bool demo = false;                       // the program searches the simulator: nothing it shows is saved

    // Whether changes may be written: a file is named and the program does not search the simulator.
    bool writable() const { return location.has_value() && !demo; }
    // The file's path; "" when none.
    std::string path() const { return location ? location->path : std::string(); }
};

// The place `explicitPath` (--config), $MUSHA_CONFIG or the XDG folders name (locateSiteConfig).
ConfigPlace findConfigPlace(const std::optional<std::string>& explicitPath, bool demo, const EnvironmentLookup& env);

// The folder the user's definitions are read from under `config`: its sources_dir (relative to the file's
// folder), else the place's default folder.
std::string userSourcesFolder(const ConfigPlace& place, const SiteConfig& config);

// The configuration as the programs read it now from `place` (loadSiteConfig's rules: the defaults for a
// missing default file). Throws ConfigError as loadSiteConfig does. Under demo it is still the user's file:
// the caller points it at the simulator.
SiteConfig reloadSiteConfig(const ConfigPlace& place);

}  // namespace musha
