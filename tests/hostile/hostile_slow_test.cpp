// SPDX-License-Identifier: GPL-3.0-or-later
// musha-cli with the real request limits against a site that sends one byte every 5 s: no byte gap
// reaches the 18 s stall limit, so only the 60 s limit on the whole request ends it. Waits that out, so
// it is labelled slow (the real stall limit has its own slow test in tests/cli).
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "cli_child.h"
#include "sim/site_simulator.h"
#include "sim/site_id.h"

namespace musha {
namespace {

TEST(CliWithTricklingSite, ListsTheOtherFiveAfterTheTotalLimit) {
    sim::SiteSimulator sites;
    sites.setBehaviour(sim::Site::H31bt, {.hostility = sim::Hostility::Trickle});
    const std::string config = hostile::tempPath("hostile-trickle.toml");
    std::ofstream(config) << sites.configToml();

    const hostile::ChildRun run = hostile::runMushaCli({"--config", config, "search", "--json", "abc"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto result = nlohmann::json::parse(run.out);
    for (sim::Site id : sim::kSites)
        EXPECT_EQ(result["sources"][indexOf(id)]["count"], id == sim::Site::H31bt ? 0 : 20) << sim::sourceId(id);
    EXPECT_EQ(result["rows"].size(), 100u);
    // About 60 s at one byte per 5 s: a dozen bytes, nowhere near a row.
    EXPECT_LE(sites.bodyBytesSent(sim::Site::H31bt), 13u);
}

}  // namespace
}  // namespace musha
