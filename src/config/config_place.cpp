// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/config_place.h"

namespace musha {

ConfigPlace findConfigPlace(const std::optional<std::string>& explicitPath, bool demo, const EnvironmentLookup& env) {
    // The place keeps the located file and the default folder, so later writes and reloads reach
    // the same file the program read.
    return ConfigPlace{locateSiteConfig(explicitPath, env), defaultSourcesFolder(env), demo};
}

std::string userSourcesFolder(const ConfigPlace& place, const SiteConfig& config) {
    return userSourcesFolder(config, place.path(), place.defaultSourcesFolder);
}

// Each call reads the file afresh; demo is not consulted.
SiteConfig reloadSiteConfig(const ConfigPlace& place) {
    return loadSiteConfigAt(place.location, place.defaultSourcesFolder);
}

}  // namespace musha
