// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/search_session.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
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

// Holds workers until the test lets them go; they do not heed a stop request meanwhile.
class Gate {
public:
    void pass() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// Settings whose worker answers each source with one row titled `tag` and named by the source's id, after
// `gate` (when given) lets it pass.
SessionSettings answering(const std::string& tag, std::shared_ptr<Gate> gate = nullptr) {
    SessionSettings settings;
    settings.worker = [tag, gate](const SourceRequest& request, const Source& source, const FetchSettings&,
                                  const std::function<void()>&) {
        if (gate) gate->pass();
        SourceResult result{request.source, {}};
        result.rows.push_back({tag, "1 GB", "magnet:?xt=urn:btih:" + source.id(), source.name(), source.id()});
        return result;
    };
    return settings;
}

std::vector<std::string> idsOf(const std::vector<ResultRow>& rows, const std::string& tag) {
    std::vector<std::string> ids;
    for (const ResultRow& row : rows) ids.push_back(row.title == tag ? row.sourceId : "(" + row.title + ")");
    return ids;
}

// New settings wait for the next cycle: the cycle open when they come collates what it began with, the
// next one asks the new sources only; a worker of the earlier catalog that ends late changes nothing.
TEST(SearchSession, ReplacedSettingsAreTakenWhenTheNextCycleOpens) {
    auto gate = std::make_shared<Gate>();
    const SessionSettings before = answering("before", gate);
    SessionSettings after = answering("after");
    after.sites.sources.erase(after.sites.sources.begin() + 2, after.sites.sources.end());
    Recorder recorder;
    SearchSession session(before, recorder);

    const CycleStart first = session.startSearch("abc");
    ASSERT_EQ(first.requests.size(), before.sites.sources.size());
    session.replaceSettings(after);
    EXPECT_EQ(session.sources().size(), before.sites.sources.size());
    EXPECT_EQ(session.previousPage("abc").started, false);  // a refused action opens nothing: still waiting
    EXPECT_EQ(session.sources().size(), before.sites.sources.size());
    gate->open();
    ASSERT_TRUE(session.waitUntilAllReported(kWait));
    std::vector<std::string> all;
    for (const Source& source : before.sites.sources) all.push_back(source.id());
    EXPECT_EQ(idsOf(session.collectResults(), "before"), all);

    const CycleStart second = session.startSearch("abc");
    EXPECT_EQ(second.requests.size(), 2u);
    ASSERT_EQ(session.sources().size(), 2u);
    ASSERT_TRUE(session.waitUntilAllReported(kWait));
    EXPECT_EQ(session.reportedCounts(), (std::vector<std::optional<int>>{1, 1}));
    EXPECT_EQ(idsOf(session.collectResults(), "after"),
              (std::vector<std::string>{after.sites.sources[0].id(), after.sites.sources[1].id()}));
}

TEST(SearchSession, WorkersOfTheEarlierCatalogThatEndLateChangeNothing) {
    auto gate = std::make_shared<Gate>();
    Recorder recorder;
    SearchSession session(answering("before", gate), recorder);
    session.startSearch("abc");  // six workers held at the gate
    SessionSettings after = answering("after");
    after.sites.sources.erase(after.sites.sources.begin() + 1, after.sites.sources.end());
    session.replaceSettings(after);
    session.startSearch("abc");  // the held ones are asked to stop, and left to end on their own
    ASSERT_TRUE(session.waitUntilAllReported(kWait));
    gate->open();
    EXPECT_EQ(session.stopAllWorkers(kWait), 0u);  // ... which they do: the held ones, too
    EXPECT_EQ(session.reportedCounts(), (std::vector<std::optional<int>>{1}));
    EXPECT_EQ(idsOf(session.collectResults(), "after"), std::vector<std::string>{after.sites.sources[0].id()});
}

}  // namespace
}  // namespace musha
