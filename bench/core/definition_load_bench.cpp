// SPDX-License-Identifier: GPL-3.0-or-later
// What reading the source definitions costs at program start: parsing the compiled-in TOML texts of the
// six, checking every pattern with PCRE2 and converting the texts to GBK; and, for a user with definitions
// of their own, reading a folder of two (one replacing a built-in, one added) into the configuration.
#include <benchmark/benchmark.h>

#include "config/config_file.h"
#include "sources/builtin_sources.h"

namespace {

void BM_ReadBuiltinDefinitions(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(musha::readBuiltinDefinitions());
}
BENCHMARK(BM_ReadBuiltinDefinitions)->Unit(benchmark::kMicrosecond);

void BM_ReadAUsersFolderOfTwo(benchmark::State& state) {
    for (auto _ : state) {
        musha::SiteConfig config = musha::parseSiteConfig("", "bench.toml", MUSHA_SOURCE_DIR "/tests/fixtures/sources/user");
        musha::useUserSources(config, MUSHA_SOURCE_DIR "/tests/fixtures/sources/added");
        benchmark::DoNotOptimize(config);
    }
}
BENCHMARK(BM_ReadAUsersFolderOfTwo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
