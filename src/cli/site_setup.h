// SPDX-License-Identifier: GPL-3.0-or-later
// The sites a command of musha-cli talks to: the configured ones, or with --demo the site simulator
// (musha-sites, run as a child process).
//
//   SiteSetup setup = setUpSites(std::nullopt, /*demo=*/true);   // throws ConfigError, std::runtime_error
//   for (const Source& source : setup.config.sources) ask(source);
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "config/site_config.h"
#include "sim/demo_sites.h"

namespace musha::cli {

struct SiteSetup {
    std::unique_ptr<sim::DemoSites> demo;  // set with --demo; the sites live as long as this
    SiteConfig config;
};

// With `demo` the simulator's configuration (the files are not read); otherwise loadSiteConfig. Throws
// ConfigError for a bad configuration, std::runtime_error when the simulator cannot start.
SiteSetup setUpSites(const std::optional<std::string>& configPath, bool demo);

// setUpSites for a command: a simulator that cannot start is said on `err` and nothing is returned; a bad
// configuration is still thrown, for main to report as bad usage.
std::optional<SiteSetup> startSites(const std::optional<std::string>& configPath, bool demo, std::ostream& err);

// A configuration that reaches no site (every host still a placeholder) is said on `err`, once a command
// has checked its own arguments and goes on.
void sayWhenNoSiteIsReached(const SiteConfig& config, std::ostream& err);

}  // namespace musha::cli
