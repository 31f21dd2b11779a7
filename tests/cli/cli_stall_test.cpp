// SPDX-License-Identifier: GPL-3.0-or-later
// musha-cli with the real request limits while one site stalls: the five others are listed and the
// stalled source reports 0 once no byte has come for 18 seconds.
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

#include "cli_runner.h"
#include "sim/site_id.h"
#include "sim/site_simulator.h"

namespace musha {
namespace {

// Bad usage is checked by the other CLI test programs.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CliUsage);

TEST(CliWithStalledSite, ListsTheOtherFiveAfterTheStallLimit) {
    sim::SiteSimulator sites;
    sites.setBehaviour(sim::Site::BtFactory, {.stall = true});
    const std::string config = ::testing::TempDir() + std::to_string(getpid()) + "-musha-cli-stall.toml";
    std::ofstream(config) << sites.configToml();

    const testing::CliRun run = testing::runCli("--config " + config + " search --json abc");
    EXPECT_EQ(run.status, 0);
    const std::string& out = run.out;

    const auto result = nlohmann::json::parse(out);
    for (sim::Site id : sim::kSites)
        EXPECT_EQ(result["sources"][indexOf(id)]["count"], id == sim::Site::BtFactory ? 0 : 20) << sim::sourceId(id);
    EXPECT_EQ(result["rows"].size(), 100u);
}

}  // namespace
}  // namespace musha
