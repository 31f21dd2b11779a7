// What reading the six built-in source definitions costs at program start: parsing the compiled-in TOML
// texts, checking every pattern with PCRE2 and converting the texts to GBK.
#include <benchmark/benchmark.h>

#include "core/builtin_sources.h"

namespace {

void BM_ReadBuiltinDefinitions(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(musha::readBuiltinDefinitions());
}
BENCHMARK(BM_ReadBuiltinDefinitions)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
