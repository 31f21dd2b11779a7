// SPDX-License-Identifier: GPL-3.0-or-later
// Superseded work ends at once: searches started back to back against six sites that take the connection
// and never answer leave the process with a bounded number of threads, descriptors and memory, and the
// session still searches exactly afterwards.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <new>
#include <stdexcept>

#include "config/config_file.h"
#include "expected_rows.h"
#include "process_figures.h"
#include "search/search_session.h"
#include "search/session_settings.h"
#include "sim/site_simulator.h"
#include "text/encoding.h"
#include "wait_until.h"

namespace musha {
namespace {

using namespace std::chrono_literals;
using testing::currentProcessFigures;
using testing::waitUntil;

constexpr int kHits = 4;

std::vector<ResultRow> expectedRows(const std::string& keyword) {
    return test::expectedRows(keyword, test::everySite(1), test::everySite(kHits));
}

TEST(SupersededWork, AThousandSearchesAgainstSilentSitesHoldBoundedResources) {
    sim::SiteSimulator sites;
    for (sim::Site id : sim::kSites) sites.setBehaviour(id, {.hits = kHits, .hostility = sim::Hostility::Silent});
    SessionObserver nobody;
    // Real limits: left alone, every superseded request would wait out its 18 s of silence.
    SearchSession session(pipelineSessionSettings(parseSiteConfig(sites.configToml(), "sim.toml")), nobody);
    const auto before = currentProcessFigures();

    auto peak = before;
    for (int i = 0; i < 1000; ++i) {
        session.startSearch("k" + std::to_string(i));
        const auto now = currentProcessFigures();
        peak.threads = std::max(peak.threads, now.threads);
        peak.descriptors = std::max(peak.descriptors, now.descriptors);
        peak.residentKib = std::max(peak.residentKib, now.residentKib);
    }
    std::printf("[ figures  ] threads %zu -> peak %zu, descriptors %zu -> peak %zu, RSS %zu -> peak %zu KiB\n",
                before.threads, peak.threads, before.descriptors, peak.descriptors, before.residentKib,
                peak.residentKib);
    // Two cycles' workers and a little besides; unbounded, it is thousands of each.
    EXPECT_LE(peak.threads, before.threads + 2 * sim::kSiteCount + 20);
    EXPECT_LE(peak.descriptors, before.descriptors + 200);
#ifndef MUSHA_SANITIZED
    EXPECT_LE(peak.residentKib, before.residentKib + (100u << 10));
#endif

    for (sim::Site id : sim::kSites) sites.setBehaviour(id, {.hits = kHits});
    session.startSearch("abc");
    ASSERT_TRUE(session.waitUntilAllReported(60s));
    EXPECT_EQ(session.collectResults(), expectedRows("abc"));
}

// collectResults ends the transfers of the cycle it closes, and the end of the session those still open.
// The limits would let each request wait an hour: only the stop can end them (a fault hangs until the
// test's time limit).
TEST(SupersededWork, CollectingAndClosingEndTheOpenTransfers) {
    sim::SiteSimulator sites;
    for (sim::Site id : sim::kSites) sites.setBehaviour(id, {.hostility = sim::Hostility::Silent});
    HttpLimits patient;
    patient.stallTimeout = 1h;
    patient.totalTimeout = 2h;
    SessionObserver nobody;
    {
        SearchSession session(pipelineSessionSettings(parseSiteConfig(sites.configToml(), "sim.toml"), patient), nobody);
        session.startSearch("abc");
        EXPECT_TRUE(session.collectResults().empty());
        EXPECT_TRUE(waitUntil([&] { return session.workersRunning() == 0; }));

        // Stopped that early, a request may never have reached its site: count from here.
        std::array<std::size_t, sim::kSiteCount> arrived{};
        for (sim::Site id : sim::kSites) arrived[sim::indexOf(id)] = sites.requestTargets(id).size();
        session.startSearch("def");
        for (sim::Site id : sim::kSites)
            EXPECT_TRUE(waitUntil([&] { return sites.requestTargets(id).size() > arrived[sim::indexOf(id)]; }))
                << sim::siteName(id);
        EXPECT_EQ(session.workersRunning(), sim::kSiteCount);  // all six wait on their silent site
    }  // stops and joins them
}

// A worker that pays no heed to its stop (one stuck past every bound) holds up nothing: neither the
// actions that supersede it nor the end of the session wait for it, and once it does end it touches
// nothing of the session that is gone. Joined, as it once was, the third search or the session's end
// would wait for it for ever.
TEST(SupersededWork, AWorkerThatIgnoresItsStopIsLeftBehindNotWaitedFor) {
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    auto ended = std::make_shared<std::atomic<int>>(0);
    SessionSettings settings;
    settings.worker = [released, ended](const SourceRequest& request, const Source&, const FetchSettings&,
                                        const std::function<void()>&) {
        released.wait();
        ++*ended;
        return SourceResult{request.source, {ResultRow{"x", "", "", ""}}};
    };
    class Counter : public SessionObserver {
    public:
        void sourceReported(std::uint64_t, std::size_t, int) override { ++reports; }
        std::atomic<int> reports = 0;
    } counter;
    {
        SearchSession session(settings, counter);
        for (const char* keyword : {"a", "b", "c"}) session.startSearch(keyword);
        EXPECT_EQ(session.workersRunning(), 3 * sim::kSiteCount);
        EXPECT_TRUE(session.collectResults().empty());
        EXPECT_EQ(session.stopAllWorkers(std::chrono::milliseconds(0)), 3 * sim::kSiteCount);
    }  // the session ends with them still running
    release.set_value();
    EXPECT_TRUE(waitUntil([&] { return *ended == 3 * static_cast<int>(sim::kSiteCount); }));
    EXPECT_EQ(counter.reports, 0);
}

TEST(SupersededWork, AWorkerThatThrowsFailsItsSourceWithTheReason) {
    SessionSettings settings;
    settings.worker = [](const SourceRequest& request, const Source& source, const FetchSettings&,
                         const std::function<void()>&) -> SourceResult {
        if (source.id() == "lesou") throw std::bad_alloc();
        if (source.id() == "cili") throw std::runtime_error("the page broke the pipeline");
        return SourceResult{request.source, {ResultRow{"x", "", "", ""}}};
    };
    SessionObserver nobody;
    SearchSession session(settings, nobody);
    session.startSearch("abc");
    ASSERT_TRUE(session.waitUntilAllReported(60s));
    const std::vector<std::string> failures = session.failures();
    const SiteConfig& sites = settings.sites;
    EXPECT_EQ(failures[sites.positionOf("lesou")], "out of memory while reading its page");
    EXPECT_EQ(failures[sites.positionOf("cili")], "the page broke the pipeline");
    EXPECT_EQ(failures[sites.positionOf("h31bt")], "");
    EXPECT_EQ(session.reportedCounts()[sites.positionOf("lesou")], 0);
    EXPECT_EQ(session.reportedCounts()[sites.positionOf("h31bt")], 1);
}

}  // namespace
}  // namespace musha
