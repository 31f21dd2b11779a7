// SPDX-License-Identifier: GPL-3.0-or-later
// superseded-searches: what a process holds after many searches, each superseding the last, against six
// sites that accept the connection and never answer (a user holding Enter down). Then one search against
// the same sites answering again, which must still give every row.
//
//   superseded-searches [SEARCHES]      (default 1000)
//
// Prints one JSON object: the figures before, the peak while searching, and after the last search
// started; the wall time of the searches; and the rows of the final search against the rows expected.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/config_file.h"
#include "process_figures.h"
#include "search/search_session.h"
#include "search/session_settings.h"
#include "sim/site_simulator.h"

using namespace musha;

namespace {

std::string json(const testing::ProcessFigures& f) {
    return "{\"threads\": " + std::to_string(f.threads) + ", \"descriptors\": " + std::to_string(f.descriptors) +
           ", \"rss_kib\": " + std::to_string(f.residentKib) + "}";
}

}  // namespace

int main(int argc, char** argv) {
    const int searches = argc > 1 ? std::atoi(argv[1]) : 1000;
    constexpr int kHits = 20;
    sim::SiteSimulator sites;
    for (sim::Site id : sim::kSites) sites.setBehaviour(id, {.hits = kHits, .hostility = sim::Hostility::Silent});
    SessionObserver nobody;
    const testing::ProcessFigures before = testing::currentProcessFigures();
    std::size_t expected = 0;
    for (sim::Site id : sim::kSites) expected += sim::SiteSimulator::expectedHits(id, "abc", 1, kHits).size();

    testing::ProcessFigures peak = before, after;
    std::size_t rows = 0;
    double searchMs = 0;
    {
        SearchSession session(pipelineSessionSettings(parseSiteConfig(sites.configToml(), "simulator")), nobody);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < searches; ++i) {
            session.startSearch("abc");
            const auto now = testing::currentProcessFigures();
            peak.threads = std::max(peak.threads, now.threads);
            peak.descriptors = std::max(peak.descriptors, now.descriptors);
            peak.residentKib = std::max(peak.residentKib, now.residentKib);
        }
        searchMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        after = testing::currentProcessFigures();

        for (sim::Site id : sim::kSites) sites.setBehaviour(id, {.hits = kHits});
        session.startSearch("abc");
        session.waitUntilAllReported(std::chrono::seconds(60));
        rows = session.collectResults().size();
    }
    std::printf("{\"searches\": %d, \"search_ms\": %.0f, \"before\": %s, \"peak\": %s, \"after\": %s, "
                "\"final_rows\": %zu, \"expected_rows\": %zu}\n",
                searches, searchMs, json(before).c_str(), json(peak).c_str(), json(after).c_str(), rows, expected);
    return rows == expected ? 0 : 1;
}
