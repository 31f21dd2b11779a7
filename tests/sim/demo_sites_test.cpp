// SPDX-License-Identifier: GPL-3.0-or-later
// The front ends' --demo sites: musha-sites run as a child process, stopped with its owner.
#include <gtest/gtest.h>

#include "config/config_file.h"
#include "reference_client.h"
#include "sim/demo_sites.h"

namespace musha::sim {
namespace {

using testing::fetchTarget;

TEST(DemoSites, ServeEverySourceUntilTheirOwnerGoes) {
    std::vector<std::string> hosts;
    {
        const DemoSites sites;
        const SiteConfig config = parseSiteConfig(sites.configToml(), "<demo sites>");
        for (sim::Site id : sim::kSites) {
            hosts.push_back(config.source(sim::sourceId(id)).host);
            EXPECT_EQ(fetchTarget(hosts.back(), "/").status, 404) << sim::siteName(id);  // a site answers
        }
    }
    for (const std::string& host : hosts) EXPECT_EQ(fetchTarget(host, "/").status, 0) << host;  // nobody listens
}

}  // namespace
}  // namespace musha::sim
