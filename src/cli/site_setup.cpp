// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/site_setup.h"

#include "config/config_file.h"

namespace musha::cli {

// The simulator is started before anything is parsed, because its configuration text comes from
// the running DemoSites; any exception it throws leaves before `setup` is returned.
SiteSetup setUpSites(const std::optional<std::string>& configPath, bool demo) {
    SiteSetup setup;
    if (demo) {
        setup.demo = std::make_unique<sim::DemoSites>();
        setup.config = parseSiteConfig(setup.demo->configToml(), "<demo sites>");
    } else {
        setup.config = loadSiteConfig(configPath, environmentVariable);
    }
    return setup;
}

void sayWhenNoSiteIsReached(const SiteConfig& config, std::ostream& err) {
    // Only a warning: nothing is returned or thrown, so the command goes on and every source
    // reports 0.
    if (reachesNoSite(config))
        err << "musha-cli: no search site is configured yet, so every source will report 0. Set the sites in "
               "config.toml (see man musha, and /usr/share/doc/musha/config.example.toml), or try the built-in "
               "simulator with --demo.\n";
}

std::optional<SiteSetup> startSites(const std::optional<std::string>& configPath, bool demo, std::ostream& err) {
    try {
        SiteSetup setup = setUpSites(configPath, demo);
        // Each configuration warning becomes one prefixed line, written before the command runs
        // anything.
        for (const std::string& warning : setup.config.warnings) err << "musha-cli: " << warning << "\n";
        return setup;
    } catch (const ConfigError&) {
        // A ConfigError is caught first and passed on unchanged, so it is not turned into the
        // simulator message below.
        throw;
    } catch (const std::exception& e) {
        // Any other std::exception from setUpSites counts as a simulator that did not start: it is
        // reported and the result is empty, which callers turn into status 1.
        err << "musha-cli: cannot start the site simulator: " << e.what() << "\n";
        return std::nullopt;
    }
}

}  // namespace musha::cli
