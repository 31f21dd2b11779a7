// Superseded work ends at once: searches started back to back against six sites that take the connection
// and never answer leave the process with a bounded number of threads, descriptors and memory, and the
// session still searches exactly afterwards.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>

#include "core/config_file.h"
#include "core/search_session.h"
#include "process_figures.h"
#include "wait_until.h"
#include "sim/site_simulator.h"
#include "sources/session_settings.h"
#include "text/encoding.h"

namespace musha {
namespace {

using namespace std::chrono_literals;
using testing::currentProcessFigures;
using testing::waitUntil;

constexpr int kHits = 4;

std::vector<ResultRow> expectedRows(const std::string& keyword) {
    std::vector<ResultRow> rows;
    for (SourceId id : kAllSources)
        for (const auto& hit : sim::SiteSimulator::expectedHits(id, keyword, 1, kHits))
            rows.push_back({utf8ToGbk(hit.title), utf8ToGbk(hit.size), utf8ToGbk(hit.link), Text(displayName(id))});
    return rows;
}

TEST(SupersededWork, AThousandSearchesAgainstSilentSitesHoldBoundedResources) {
    sim::SiteSimulator sites;
    for (SourceId id : kAllSources) sites.setBehaviour(id, {.hits = kHits, .hostility = sim::Hostility::Silent});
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
    EXPECT_LE(peak.threads, before.threads + 2 * kSourceCount + 20);
    EXPECT_LE(peak.descriptors, before.descriptors + 200);
#ifndef MUSHA_SANITIZED
    EXPECT_LE(peak.residentKib, before.residentKib + (100u << 10));
#endif

    for (SourceId id : kAllSources) sites.setBehaviour(id, {.hits = kHits});
    session.startSearch("abc");
    ASSERT_TRUE(session.waitUntilAllReported(60s));
    EXPECT_EQ(session.collectResults(), expectedRows("abc"));
}

// collectResults ends the transfers of the cycle it closes, and the end of the session those still open.
// The limits would let each request wait an hour: only the stop can end them (a fault hangs until the
// test's time limit).
TEST(SupersededWork, CollectingAndClosingEndTheOpenTransfers) {
    sim::SiteSimulator sites;
    for (SourceId id : kAllSources) sites.setBehaviour(id, {.hostility = sim::Hostility::Silent});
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
        std::array<std::size_t, kSourceCount> arrived{};
        for (SourceId id : kAllSources) arrived[indexOf(id)] = sites.requestTargets(id).size();
        session.startSearch("def");
        for (SourceId id : kAllSources)
            EXPECT_TRUE(waitUntil([&] { return sites.requestTargets(id).size() > arrived[indexOf(id)]; }))
                << sourceIdName(id);
        EXPECT_EQ(session.workersRunning(), kSourceCount);  // all six wait on their silent site
    }  // stops and joins them
}

}  // namespace
}  // namespace musha
