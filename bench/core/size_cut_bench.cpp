// SPDX-License-Identifier: GPL-3.0-or-later
// The size cuts of the rows over a page with N size fields and N rows: the cursor of ConsumingCut against
// the rule applied literally (textBetween from the start and an in-place replacement per row). With fewer
// fields than rows the literal rule scans the whole page for every row.
#include <benchmark/benchmark.h>

#include <string>

#include "sources/builtin_sources.h"
#include "text/consuming_cut.h"
#include "text/text_helpers.h"

namespace {

// The size markers of the built-in Octopus definition.
const musha::SizeCut& octopusSizes() { return *musha::builtinDefinition("octopus")->cells.sizeCut; }

std::string octopusPage(int fields) {
    std::string page;
    for (int i = 0; i < fields; ++i)
        page += "<tr><td><a target=\"_blank\" data-id=\"x\">t</a></td><td style=\"text-align: right;\">n" +
                std::to_string(i) + " MBn</td></tr>";
    return page;
}

void BM_SizeCutsByCursor(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::string page = octopusPage(rows / 2);  // half the rows find no size field
    for (auto _ : state) {
        musha::ConsumingCut cut(page, octopusSizes().left, octopusSizes().right, octopusSizes().consumed);
        for (int i = 0; i < rows; ++i) benchmark::DoNotOptimize(cut.next());
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetComplexityN(rows);
}
BENCHMARK(BM_SizeCutsByCursor)->RangeMultiplier(2)->Range(1000, 16000)->Complexity();

void BM_SizeCutsByLiteralRule(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::string original = octopusPage(rows / 2);
    for (auto _ : state) {
        std::string page = original;
        for (int i = 0; i < rows; ++i) {
            benchmark::DoNotOptimize(musha::textBetween(page, octopusSizes().left, octopusSizes().right, 0));
            if (const auto at = musha::findGbk(page, octopusSizes().consumed, 0); at != musha::npos)
                page.replace(at, octopusSizes().consumed.size(), " ");
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetComplexityN(rows);
}
BENCHMARK(BM_SizeCutsByLiteralRule)->RangeMultiplier(2)->Range(1000, 16000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
