// SPDX-License-Identifier: GPL-3.0-or-later
// Rows per second for N hits per site on the six sites' real page formats (rendered by the simulator):
// the pipeline (decoding, clean-up, pattern, cells) of all six pages, the collation of the six sources'
// rows, and both together. Growth from 1,000 to 10,000 hits should be linear (the fitted complexity is printed).
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "search/collation.h"
#include "sim/hit_generator.h"
#include "sim/site_pages.h"
#include "sources/builtin_sources.h"
#include "sources/pattern_reader.h"

namespace {

constexpr const char* kHost = "127.0.0.1:4711";

std::array<std::string, musha::sim::kSiteCount> renderPages(int hits) {
    std::array<std::string, musha::sim::kSiteCount> pages;
    for (musha::sim::Site id : musha::sim::kSites)
        pages[musha::sim::indexOf(id)] =
            musha::sim::renderSearchPage(id, {kHost, "abc", 1}, musha::sim::generateHits(id, "abc", 1, hits));
    return pages;
}

// The rows of each built-in source over the page of the site it reads, in catalog order.
std::vector<std::vector<musha::ResultRow>> runPipeline(const std::array<std::string, musha::sim::kSiteCount>& pages) {
    std::vector<std::vector<musha::ResultRow>> bySource;
    for (musha::sim::Site id : musha::sim::kSites) {
        const musha::SourceDefinition& source = *musha::builtinDefinition(musha::sim::sourceId(id));
        const musha::PageMatches m = musha::processSourcePage(source, pages[musha::sim::indexOf(id)], kHost);
        musha::appendSourceRows(source, m.page, m.matches, bySource.emplace_back());
    }
    return bySource;
}

void BM_Pipeline(benchmark::State& state) {
    const auto pages = renderPages(static_cast<int>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto bySource = runPipeline(pages);
        rows = 0;
        for (const auto& source : bySource) rows += source.size();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(rows));
    state.counters["rows"] = static_cast<double>(rows);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Pipeline)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_Collation(benchmark::State& state) {
    const auto bySource = runPipeline(renderPages(static_cast<int>(state.range(0))));
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto collated = musha::collateRows(bySource);
        rows = collated.size();
        benchmark::DoNotOptimize(collated.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(rows));
    state.counters["rows"] = static_cast<double>(rows);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Collation)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_PipelineAndCollation(benchmark::State& state) {
    const auto pages = renderPages(static_cast<int>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto collated = musha::collateRows(runPipeline(pages));
        rows = collated.size();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(rows));
    state.counters["rows"] = static_cast<double>(rows);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PipelineAndCollation)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
