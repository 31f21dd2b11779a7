// SPDX-License-Identifier: GPL-3.0-or-later
// Torznab endpoints page by the rows their capabilities allow, over real HTTP against the simulator: the
// capabilities asked once per session settings, before the first search; every search and page turn
// after it asks that many rows, so pages follow on without a gap or a repeat; an endpoint whose
// capabilities fail or come too late is searched by a hundred, and its search is what its outcome says.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "search/search_session.h"
#include "search/session_settings.h"
#include "sim/torznab_sites.h"
#include "text/encoding.h"

namespace musha {
namespace {

using namespace std::chrono_literals;

constexpr int kItems = 120;

// The Prowlarr-shaped endpoint's indexer `indexer` as the only source searched.
SessionSettings settingsFor(const sim::TorznabSites& torznab, int indexer) {
    SessionSettings s = pipelineSessionSettings();
    s.sites = parseSiteConfig("[torznab.prowlarr]\nurl = \"" + torznab.prowlarrUrl(indexer) + "\"\napikey = \"" +
                                  std::string(sim::kTorznabSimKey) +
                                  "\"\n[sources]\ndisabled = [\"octopus\", \"h31bt\", \"cili\", \"lesou\", "
                                  "\"btfactory\", \"resourcesea\"]\n",
                              "sim.toml");
    s.limits.connectTimeout = 5s;
    s.limits.stallTimeout = 5s;
    return s;
}

std::vector<std::string> titlesOf(const std::vector<ResultRow>& rows) {
    std::vector<std::string> titles;
    for (const ResultRow& row : rows) titles.push_back(gbkAsUtf8(row.title));
    return titles;
}

std::vector<std::string> itemTitles(int first, int last) {
    std::vector<std::string> titles;
    for (int number = first; number <= last; ++number)
        titles.push_back(sim::TorznabSites::expectedItem("abc", number).title);
    return titles;
}

// Waits for every source of the cycle `start` opened, checks the endpoint's outcome, and collects.
std::vector<ResultRow> rowsOf(SearchSession& session, const CycleStart& start, int count) {
    EXPECT_TRUE(start.started);
    EXPECT_TRUE(session.waitUntilAllReported(60s));
    const std::optional<SourceOutcome> outcome = session.outcomes().back();
    EXPECT_TRUE(outcome && outcome->kind == OutcomeKind::Rows && outcome->count == count)
        << (outcome ? describeOutcome(*outcome) : "no outcome");
    return session.collectResults();
}

std::string search(const std::string& path, int limit, int offset) {
    return path + "?t=search&q=abc&limit=" + std::to_string(limit) + "&offset=" + std::to_string(offset) + "&apikey={key}";
}

TEST(EndpointPaging, PagesCountByTheRowsTheCapabilitiesAllowAskedOnce) {
    sim::TorznabSites torznab;
    torznab.setBehaviour({.items = kItems});
    SessionObserver nobody;
    const SessionSettings settings = settingsFor(torznab, 2);  // at most 50 items an answer
    {
        SearchSession session(settings, nobody);
        EXPECT_EQ(titlesOf(rowsOf(session, session.startSearch("abc"), 50)), itemTitles(1, 50));
        EXPECT_EQ(titlesOf(rowsOf(session, session.nextPage("abc"), 50)), itemTitles(51, 100));
        EXPECT_EQ(titlesOf(rowsOf(session, session.nextPage("abc"), 20)), itemTitles(101, 120));
    }
    // Another session of the same settings (the window's next search, say) remembers.
    SearchSession later(settings, nobody);
    const CycleStart start = later.turnToPage(2, "abc");
    EXPECT_NE(start.requests.back().address.find("&limit=50&offset=50&"), std::string::npos) << start.requests.back().address;
    EXPECT_EQ(titlesOf(rowsOf(later, start, 50)), itemTitles(51, 100));
    EXPECT_EQ(torznab.targets(sim::TorznabSites::Prowlarr),
              (std::vector<std::string>{"/2/api?t=caps&apikey={key}", search("/2/api", 50, 0), search("/2/api", 50, 50),
                                        search("/2/api", 50, 100), search("/2/api", 50, 50)}));
}

struct CapsFault {
    const char* name;
    sim::TorznabBehaviour behaviour;
};

void PrintTo(const CapsFault& c, std::ostream* os) { *os << c.name; }

class EndpointWithoutCaps : public ::testing::TestWithParam<CapsFault> {};

TEST_P(EndpointWithoutCaps, IsSearchedByAHundredAndNotAskedAgain) {
    sim::TorznabSites torznab;
    torznab.setBehaviour(GetParam().behaviour);
    SessionObserver nobody;
    SessionSettings settings = settingsFor(torznab, 1);
    settings.limits.stallTimeout = 500ms;  // the time-out the capabilities may not pass
    SearchSession session(settings, nobody);
    EXPECT_EQ(titlesOf(rowsOf(session, session.startSearch("abc"), 100)), itemTitles(1, 100));
    EXPECT_EQ(titlesOf(rowsOf(session, session.nextPage("abc"), 20)), itemTitles(101, 120));
    EXPECT_EQ(torznab.targets(sim::TorznabSites::Prowlarr),
              (std::vector<std::string>{"/1/api?t=caps&apikey={key}", search("/1/api", 100, 0), search("/1/api", 100, 100)}));
}

INSTANTIATE_TEST_SUITE_P(Cases, EndpointWithoutCaps,
                         ::testing::Values(CapsFault{"Missing", {.items = kItems, .capsMissing = true}},
                                           CapsFault{"TooSlow", {.items = kItems, .capsDelay = 2s}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha
