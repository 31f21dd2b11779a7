// SPDX-License-Identifier: GPL-3.0-or-later
// musha-cli's wall time for one search against six simulated sites that answer after 100 to 600 ms, with
// 50 hits each, divided by the slowest site's delay: how close the six workers come to running fully in
// parallel (1.0 would be no cost beyond waiting for the slowest site).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "config/config_file.h"
#include "search/search_session.h"
#include "search/session_settings.h"
#include "sim/site_simulator.h"
#include "sim/site_id.h"

namespace {

constexpr std::chrono::milliseconds kSlowest{600};

// Six sites answering after 100, 200, ... 600 ms with 50 hits each.
void slowDownSites(musha::sim::SiteSimulator& sites) {
    int delay = 100;
    for (musha::sim::Site id : musha::sim::kSites) {
        sites.setBehaviour(id, {.hits = 50, .delay = std::chrono::milliseconds(delay)});
        delay += 100;
    }
}

void BM_CliWallOverSlowestDelay(benchmark::State& state) {
    musha::sim::SiteSimulator sites;
    slowDownSites(sites);
    const std::string config = "/tmp/musha-cli-wall-bench.toml";
    std::ofstream(config) << sites.configToml();
    const std::string command = std::string(MUSHA_CLI) + " --config " + config + " search --json abc >/dev/null";

    double ratioSum = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("musha-cli failed");
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(wall.count());
        ratioSum += wall.count() / std::chrono::duration<double>(kSlowest).count();
    }
    state.counters["wall/slowest"] = ratioSum / static_cast<double>(state.iterations());
    std::remove(config.c_str());
}
BENCHMARK(BM_CliWallOverSlowestDelay)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The same cycle inside this process (no program start): the engine's own share of the overhead.
void BM_SessionWallOverSlowestDelay(benchmark::State& state) {
    musha::sim::SiteSimulator sites;
    slowDownSites(sites);
    musha::SessionSettings settings = musha::pipelineSessionSettings();
    settings.sites = musha::parseSiteConfig(sites.configToml(), "sim.toml");
    musha::SessionObserver quiet;

    double ratioSum = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            musha::SearchSession session(settings, quiet);
            session.startSearch("abc");
            session.waitUntilAllReported(std::chrono::minutes(1));
            benchmark::DoNotOptimize(session.collectResults());
        }
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(wall.count());
        ratioSum += wall.count() / std::chrono::duration<double>(kSlowest).count();
    }
    state.counters["wall/slowest"] = ratioSum / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SessionWallOverSlowestDelay)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
