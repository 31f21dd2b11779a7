// Rows per second for N hits per site on the six sites' real page formats (rendered by the simulator):
// the pipeline (decoding, clean-up, pattern) of all six pages, the collation of the six results, and both
// together. Growth from 1,000 to 10,000 hits should be linear (the fitted complexity is printed).
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "search/collation.h"
#include "sim/hit_generator.h"
#include "sim/site_pages.h"
#include "sources/source_pipeline.h"

namespace {

constexpr const char* kHost = "127.0.0.1:4711";

std::array<std::string, musha::sim::kSiteCount> renderPages(int hits) {
    std::array<std::string, musha::sim::kSiteCount> pages;
    for (musha::sim::Site id : musha::sim::kSites)
        pages[musha::indexOf(id)] =
            musha::sim::renderSearchPage(id, {kHost, "abc", 1}, musha::sim::generateHits(id, "abc", 1, hits));
    return pages;
}

musha::SourceSlots runPipeline(const std::array<std::string, musha::sim::kSiteCount>& pages) {
    musha::SourceSlots slots;
    for (musha::sim::Site id : musha::sim::kSites) {
        musha::SourceResult r = musha::processSourcePage(id, pages[musha::indexOf(id)], kHost);
        slots[musha::indexOf(id)] = {std::move(r.page), std::move(r.matches)};
    }
    return slots;
}

void BM_Pipeline(benchmark::State& state) {
    const auto pages = renderPages(static_cast<int>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto slots = runPipeline(pages);
        rows = 0;
        for (const auto& slot : slots) rows += static_cast<std::size_t>(slot.matches.count());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(rows));
    state.counters["rows"] = static_cast<double>(rows);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Pipeline)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_Collation(benchmark::State& state) {
    const auto slots = runPipeline(renderPages(static_cast<int>(state.range(0))));
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto collated = musha::collateRows(slots);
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
