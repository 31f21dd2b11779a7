// SPDX-License-Identifier: GPL-3.0-or-later
// Fetch cycles against the simulated sites over real HTTP: stalled and slow sites, late answers of an
// older cycle, collecting before every source has reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "config/config_file.h"
#include "search/search_session.h"
#include "search/session_settings.h"
#include "search/status_text.h"
#include "session_recorder.h"
#include "sim/site_id.h"
#include "sim/site_simulator.h"
#include "text/encoding.h"
#include "wait_until.h"

namespace musha {
namespace {

using namespace std::chrono_literals;

using Recorder = test::SessionRecorder;

// Every source points at the simulator through its own configuration. The connect and total limits
// stay fixed, and only the stall limit changes per test: short so a stalled site ends quickly,
// long so a slow one is not cut off.
SessionSettings settingsFor(const sim::SiteSimulator& sites, std::chrono::milliseconds stall) {
    SessionSettings s = pipelineSessionSettings();
    s.sites = parseSiteConfig(sites.configToml(), "sim.toml");
    s.limits.connectTimeout = 5s;
    s.limits.stallTimeout = stall;
    s.limits.totalTimeout = 20s;
    return s;
}

// Keeps the rows whose source is that site's display name, with titles turned from GBK back into
// UTF-8 so they compare with the simulator's expected hits.
std::vector<std::string> titlesOf(const std::vector<ResultRow>& rows, sim::Site id) {
    std::vector<std::string> titles;
    for (const ResultRow& row : rows)
        if (row.source == sim::displayName(id)) titles.push_back(gbkAsUtf8(row.title));
    return titles;
}

// The titles the simulator says it serves for these arguments, in its order, already in UTF-8.
std::vector<std::string> expectedTitles(sim::Site id, const std::string& keyword, int hits) {
    std::vector<std::string> titles;
    for (const auto& hit : sim::SiteSimulator::expectedHits(id, keyword, 1, hits)) titles.push_back(hit.title);
    return titles;
}

// A wait that fails the test when its condition never comes.
void waitFor(const std::function<bool()>& condition) { EXPECT_TRUE(testing::waitUntil(condition)); }

// Lesou never answers, so with a 500 ms stall limit it reports 0 while each other site reports its
// 20 hits. Five sites of 20 give the 100 collected rows, none of them Lesou's.
TEST(SearchCycles, StalledSiteEndsAtTheStallLimitWhileTheOtherFiveReport) {
    sim::SiteSimulator sites;
    sites.setBehaviour(sim::Site::Lesou, {.stall = true});
    const SessionSettings settings = settingsFor(sites, 500ms);
    Recorder recorder(settings.sites.sources);
    SearchSession session(settings, recorder);
    session.startSearch("abc");
    ASSERT_TRUE(session.waitUntilAllReported(60s));
    const auto counts = session.reportedCounts();
    for (sim::Site id : sim::kSites)
        EXPECT_EQ(*counts[settings.sites.positionOf(sim::sourceId(id))], id == sim::Site::Lesou ? 0 : 20);
    const auto rows = session.collectResults();
    EXPECT_EQ(rows.size(), 100u);
    EXPECT_TRUE(titlesOf(rows, sim::Site::Lesou).empty());
}

TEST(SearchCycles, LateAnswerOfAnEarlierCycleNeverShows) {
    sim::SiteSimulator sites;
    sites.setBehaviour(sim::Site::Octopus, {.hits = 20, .delay = 1000ms});
    const SessionSettings settings = settingsFor(sites, 10s);
    Recorder recorder(settings.sites.sources);
    SearchSession session(settings, recorder);
    session.startSearch("old");
    // The old request must reach the simulator before Octopus's behaviour changes, or the old
    // cycle would be served the new five hits.
    waitFor([&] { return sites.requestTargets(sim::Site::Octopus).size() == 1; });

    // The new cycle stays open past the old Octopus answer: its Cili site is slower still.
    sites.setBehaviour(sim::Site::Octopus, {.hits = 5});
    // Cili's 2000 ms keeps the new cycle open after the old Octopus answer lands at 1000 ms, so
    // that late answer arrives while a cycle is still collecting.
    sites.setBehaviour(sim::Site::Cili, {.hits = 20, .delay = 2000ms});
    const CycleStart second = session.startSearch("new");
    ASSERT_TRUE(session.waitUntilAllReported(60s));
    // Five is the new cycle's answer; the old answer's 20 would show here if it were taken.
    EXPECT_EQ(*session.reportedCounts()[settings.sites.positionOf("octopus")], 5);
    const auto rows = session.collectResults();
    EXPECT_EQ(titlesOf(rows, sim::Site::Octopus), expectedTitles(sim::Site::Octopus, "new", 5));
    waitFor([&] { return sites.requestTargets(sim::Site::Octopus).size() == 2; });

    const std::vector<std::string> seen = {"/ajax/search_next?s=old&p=1", "/ajax/search_next?s=new&p=1"};
    EXPECT_EQ(sites.requestTargets(sim::Site::Octopus), seen);
    // From the second cycle's start on, every recorded event must carry that cycle, so the old
    // answer added nothing.
    bool secondStarted = false;
    for (const auto& e : recorder.events()) {
        if (e.kind == "start" && e.cycle == second.cycle) secondStarted = true;
        if (secondStarted) {
            EXPECT_EQ(e.cycle, second.cycle) << e.kind << " " << e.detail;
        }
    }
}

// Octopus stalls past 1500 ms. The rows are collected once the other five have reported;
// collecting closes the cycle, and the 100 rows hold nothing of Octopus.
TEST(SearchCycles, CollectBeforeAllReportedListsTheReportedAndClosesTheCycle) {
    sim::SiteSimulator sites;
    sites.setBehaviour(sim::Site::Octopus, {.stall = true});
    const SessionSettings settings = settingsFor(sites, 1500ms);
    Recorder recorder(settings.sites.sources);
    std::uint64_t cycle = 0;
    {
        SearchSession session(settings, recorder);
        cycle = session.startSearch("abc").cycle;
        waitFor([&] {
            const auto c = session.reportedCounts();
            return std::count_if(c.begin(), c.end(), [](const auto& v) { return v.has_value(); }) == 5;
        });
        const auto rows = session.collectResults();
        EXPECT_FALSE(session.cycleOpen());
        EXPECT_EQ(rows.size(), 100u);
        EXPECT_TRUE(titlesOf(rows, sim::Site::Octopus).empty());
        EXPECT_EQ(titlesOf(rows, sim::Site::ResourceSea), expectedTitles(sim::Site::ResourceSea, "abc", 20));
        // Octopus never reported before the close, so its status still shows the fetching text.
        EXPECT_EQ(session.statusTexts()[settings.sites.positionOf("octopus")], kFetchingStatus);
    }  // joins the stalled Octopus worker, whose answer comes after the collection
    // After the session ends, the late Octopus answer must leave no report and no emptying, and
    // the last event stays this cycle's rows.
    for (const auto& e : recorder.events()) {
        EXPECT_NE(e.detail.rfind("octopus ", 0), 0u) << "late Octopus report in cycle " << e.cycle;
        EXPECT_NE(e.kind, "emptied") << "late list emptying in cycle " << e.cycle;
    }
    EXPECT_EQ(recorder.events().back().kind, "rows");
    EXPECT_EQ(recorder.events().back().cycle, cycle);
}

// The collation takes the reported rows without using them up, so a second collection of the same cycle
// gives every row again, sizes included.
TEST(SearchCycles, CollectingTwiceGivesTheSameRows) {
    sim::SiteSimulator sites;
    const SessionSettings settings = settingsFor(sites, 10s);
    Recorder recorder(settings.sites.sources);
    SearchSession session(settings, recorder);
    session.startSearch("abc");
    ASSERT_TRUE(session.waitUntilAllReported(60s));
    const auto rows = session.collectResults();
    // Six sites of 20 hits each; the first row is Octopus's first hit, so its size cell must
    // survive the collation.
    ASSERT_EQ(rows.size(), 120u);
    EXPECT_EQ(gbkAsUtf8(rows.front().size), sim::SiteSimulator::expectedHits(sim::Site::Octopus, "abc", 1, 20)[0].size);
    EXPECT_EQ(session.collectResults(), rows);
}

TEST(SearchCycles, OctopusArrivalEmptiesTheListBeforeItReports) {
    sim::SiteSimulator sites;
    const SessionSettings settings = settingsFor(sites, 10s);
    Recorder recorder(settings.sites.sources);
    SearchSession session(settings, recorder);
    session.startSearch("abc");
    ASSERT_TRUE(session.waitUntilAllReported(60s));
    const auto events = recorder.events();
    // The first emptying must come before the first event whose detail begins "octopus ".
    const auto emptied = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.kind == "emptied"; });
    const auto reported = std::find_if(events.begin(), events.end(),
                                       [](const auto& e) { return e.detail.rfind("octopus ", 0) == 0; });
    ASSERT_NE(emptied, events.end());
    EXPECT_LT(emptied, reported);
}

}  // namespace
}  // namespace musha
