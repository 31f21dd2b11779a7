// SPDX-License-Identifier: GPL-3.0-or-later
// The six simulated sites for the front ends' --demo, run as the musha-sites program rather than inside
// the front end: the simulator's HTTP server and the TLS libraries it brings would otherwise be loaded by
// every start of musha and musha-cli.
//
//   DemoSites sites;                                  // throws std::runtime_error when they cannot start
//   SiteConfig config = parseSiteConfig(sites.configToml(), "<demo sites>");
//
// musha-sites is looked for beside the running program, then where the build put it. The sites stop when
// the DemoSites is destroyed, and also when the thread that started them ends (the process ending without
// destructors included).
#pragma once

#include <sys/types.h>

#include <string>

namespace musha::sim {

class DemoSites {
public:
    DemoSites();  // runs musha-sites and waits for the configuration it prints
    ~DemoSites();
    DemoSites(const DemoSites&) = delete;
    DemoSites& operator=(const DemoSites&) = delete;

    // A musha config.toml that points at the six sites.
    const std::string& configToml() const { return configToml_; }

private:
    void stop();

    pid_t child_ = -1;
    std::string configToml_;
};

}  // namespace musha::sim
