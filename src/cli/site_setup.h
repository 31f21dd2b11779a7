// The sites a command of musha-cli talks to: the configured ones, or with --demo the site simulator
// started in this process.
//
//   SiteSetup setup = setUpSites(std::nullopt, /*demo=*/true);   // throws ConfigError, std::runtime_error
//   fetchThunderAddress("12345678", setup.config);
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/site_config.h"
#include "sim/site_simulator.h"

namespace musha::cli {

struct SiteSetup {
    std::unique_ptr<sim::SiteSimulator> simulator;  // set with --demo; the sites live as long as this
    SiteConfig config;
};

// With `demo` the simulator's configuration (the files are not read); otherwise loadSiteConfig. Throws
// ConfigError for a bad configuration, std::runtime_error when the simulator cannot start.
SiteSetup setUpSites(const std::optional<std::string>& configPath, bool demo);

}  // namespace musha::cli
