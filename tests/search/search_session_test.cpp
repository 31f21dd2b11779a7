// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/search_session.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "search/session_settings.h"
#include "search/status_text.h"
#include "session_recorder.h"
#include "sources/pattern_reader.h"

namespace musha {
namespace {

using Recorder = test::SessionRecorder;

// Every site on a closed loopback port: each worker fails at once and reports 0.
SessionSettings closedSites() {
    SessionSettings s = pipelineSessionSettings();
    for (Source& source : s.sites.sources) source.host = "127.0.0.1:1";
    s.limits.connectTimeout = std::chrono::milliseconds(2000);
    return s;
}

constexpr auto kWait = std::chrono::seconds(30);

TEST(SearchSession, PreviousPageBeforeAnySearchIsRefusedAndChangesNothing) {
    Recorder recorder;
    SearchSession session(closedSites(), recorder);
    const CycleStart refused = session.previousPage("abc");
    EXPECT_FALSE(refused.started);
    EXPECT_EQ(refused.refusal, kFirstPageMessage);
    EXPECT_TRUE(refused.requests.empty());
    EXPECT_EQ(session.page(), 0);
    EXPECT_EQ(session.currentCycle(), 0u);
    EXPECT_TRUE(recorder.lines().empty());
}

TEST(SearchSession, PreviousPageOnPageOneIsRefusedAndKeepsTheCycle) {
    Recorder recorder;
    SearchSession session(closedSites(), recorder);
    session.startSearch("abc");
    ASSERT_TRUE(session.waitUntilAllReported(kWait));
    const auto statuses = session.statusTexts();
    const auto events = recorder.lines().size();

    const CycleStart refused = session.previousPage("abc");
    EXPECT_FALSE(refused.started);
    EXPECT_EQ(refused.refusal, kFirstPageMessage);
    EXPECT_EQ(session.page(), 1);
    EXPECT_EQ(session.currentCycle(), 1u);
    EXPECT_TRUE(session.cycleOpen());
    EXPECT_EQ(session.statusTexts(), statuses);
    EXPECT_EQ(recorder.lines().size(), events);
}

TEST(SearchSession, ActionsMoveThePageAndOpenANewCycleEach) {
    Recorder recorder;
    SearchSession session(closedSites(), recorder);

    CycleStart c = session.nextPage("abc");  // before any search: page 0 -> 1, a page turn
    EXPECT_EQ(c.page, 1);
    EXPECT_EQ(session.sources()[c.requests.front().source].id(), "lesou");
    c = session.nextPage("abc");
    EXPECT_EQ(c.page, 2);
    EXPECT_EQ(c.pageLabel, pageLabel(2));
    c = session.previousPage("abc");
    EXPECT_EQ(c.page, 1);
    EXPECT_EQ(session.sources()[c.requests.front().source].id(), "lesou");  // a page turn, not a new search
    c = session.startSearch("abc");
    EXPECT_EQ(c.page, 1);
    EXPECT_EQ(session.sources()[c.requests.front().source].id(), "octopus");
    EXPECT_EQ(c.cycle, 4u);
    EXPECT_EQ(session.page(), 1);
}

TEST(SearchSession, UnreachableSitesReportZeroAndCollateToNoRows) {
    Recorder recorder;
    SearchSession session(closedSites(), recorder);
    session.startSearch("");
    ASSERT_TRUE(session.waitUntilAllReported(kWait));
    for (const Text& status : session.statusTexts()) EXPECT_EQ(status, reportStatus(0));
    EXPECT_TRUE(session.collectResults().empty());
    EXPECT_FALSE(session.cycleOpen());

    // The start, a report from each of the six, the rows (章鱼's arrival empties the list besides).
    std::vector<std::string> lines = recorder.lines();
    std::erase(lines, "emptied 1");
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines.front(), "start 1 page 1");
    EXPECT_EQ(lines.back(), "rows 1 0");
}

// The session runs the worker its settings give: here one without sockets, which answers every source with
// one hit in the markup its definition reads, so the rows show the session, the collation and the
// definitions together. Only the source whose definition says so empties the list on arrival.
TEST(SearchSession, RunsTheWorkerItsSettingsGive) {
    SessionSettings settings;
    settings.worker = [](const SourceRequest& request, const Source& source, const FetchSettings&,
                         const std::function<void()>& arrived) {
        arrived();
        SourceResult result{request.source, {}};
        appendSourceRows(*source.definition, "page of " + request.address,
                         MatchList(7, {{"hash", "title", "t", "", "", "", "9 GB"}}), result.rows);
        return result;
    };
    Recorder recorder;
    SearchSession session(settings, recorder);
    session.startSearch("abc");
    ASSERT_TRUE(session.waitUntilAllReported(kWait));
    const SiteConfig& sites = settings.sites;
    EXPECT_EQ(session.statusTexts()[sites.positionOf("cili")], reportStatus(1));
    const std::vector<ResultRow> rows = session.collectResults();
    ASSERT_EQ(rows.size(), sites.sources.size());  // one row a source, in catalog order
    EXPECT_EQ(rows[sites.positionOf("cili")].address, "magnet:?xt=urn:btih:hash");
    EXPECT_EQ(rows[sites.positionOf("resourcesea")].size, "9 GB");
    EXPECT_EQ(rows[sites.positionOf("h31bt")].title, "t");
    EXPECT_EQ(recorder.cyclesOf("emptied"), std::vector<std::uint64_t>{1});
}

}  // namespace
}  // namespace musha
