// SPDX-License-Identifier: GPL-3.0-or-later
// A silent and a trickling site under short request limits, in-process: the same behaviour as the real
// 18 s / 60 s limits (see hostile_slow_test.cpp), in seconds. The search ends, the slow source reports
// what it got (its outcome: timed out), the other five list exactly their clean rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "config/config_file.h"
#include "config/site_config.h"
#include "expected_rows.h"
#include "search/search_session.h"
#include "search/session_settings.h"
#include "sim/site_simulator.h"
#include "text/encoding.h"

namespace musha {
namespace {

using namespace std::chrono_literals;

struct SlowCase {
    const char* name;
    sim::SiteBehaviour behaviour;
};

void PrintTo(const SlowCase& c, std::ostream* os) { *os << c.name; }

std::vector<ResultRow> cleanRows(sim::Site id, int hits) {
    return test::expectedRows("abc", test::onlySite(id, 1), test::everySite(hits));
}

class SlowSite : public ::testing::TestWithParam<SlowCase> {};

TEST_P(SlowSite, EndsWithinTheShortLimitsAndSpoilsNoOtherSource) {
    constexpr sim::Site kSlow = sim::Site::Lesou;
    sim::SiteSimulator sites;
    sites.setBehaviour(kSlow, GetParam().behaviour);
    SessionSettings settings = pipelineSessionSettings();
    settings.sites = parseSiteConfig(sites.configToml(), "<hostile sites>");
    settings.limits.connectTimeout = 2s;
    settings.limits.stallTimeout = 2s;
    settings.limits.totalTimeout = 5s;
    SessionObserver quiet;
    SearchSession session(settings, quiet);
    session.startSearch("abc");
    // A guard against a hang, far past the 5 s a request may last: not a measure of speed.
    ASSERT_TRUE(session.waitUntilAllReported(60s));
    const auto counts = session.reportedCounts();
    const auto outcomes = session.outcomes();
    const std::vector<ResultRow> rows = session.collectResults();

    const auto placeOf = [&](sim::Site site) { return settings.sites.positionOf(sim::sourceId(site)); };
    ASSERT_TRUE(counts[placeOf(kSlow)].has_value());
    const int slowCount = *counts[placeOf(kSlow)];
    EXPECT_EQ(slowCount, 0) << "a byte every 0.5 s for 5 s cannot carry a row";
    ASSERT_TRUE(outcomes[placeOf(kSlow)].has_value());
    EXPECT_EQ(outcomes[placeOf(kSlow)]->kind, OutcomeKind::TimedOut) << outcomes[placeOf(kSlow)]->error;
    std::vector<ResultRow> expected;
    for (sim::Site id : sim::kSites) {
        if (id == kSlow) continue;
        EXPECT_EQ(counts[placeOf(id)], 20) << sim::sourceId(id);
        const auto clean = cleanRows(id, 20);
        expected.insert(expected.end(), clean.begin(), clean.end());
    }
    EXPECT_EQ(rows, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlowSite,
    ::testing::Values(SlowCase{"StallAfterHeaders", {.stall = true}},
                      SlowCase{"TrickleUnderTheStallLimit",
                               {.hostility = sim::Hostility::Trickle, .trickleInterval = 500ms}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha
