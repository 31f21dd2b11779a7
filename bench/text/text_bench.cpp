// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of each text operation on generated result pages of 64 KiB, 1 MiB and 8 MiB. Every benchmark
// also reports `x_decode`: its time over the bare UTF-8 to GBK decode of the same page, measured in the
// same run, and MB/s of input. Run: build/bench/text/text-bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "text/encoding.h"
#include "text/regex_matcher.h"
#include "text/text_helpers.h"

namespace musha {
namespace {

// A search-result page in UTF-8 shaped like a real one: Chinese titles with the keyword highlighted, detail
// links, size fields, and filler markup between hits.
std::string makeHtmlPage(std::size_t bytes) {
    std::string page = "<html><head><title>\xE6\x90\x9C\xE7\xB4\xA2</title></head><body>\n";
    for (unsigned hit = 0; page.size() < bytes; ++hit) {
        char hash[41];
        std::snprintf(hash, sizeof hash, "%08X%08X%08X%08X%08X", hit, hit * 7u, hit * 13u, hit * 31u, hit * 97u);
        page += "<div class=\"r\"><h2><a href=\"Show.php?m=";
        page += hash;
        page += "\" target=\"_blank\">\xE9\xAB\x98\xE6\xB8\x85 <font color=\"red\">movie</font> "
                "\xE8\xB5\x84\xE6\xBA\x90 [1080p] \xE7\xAC\xAC" + std::to_string(hit) + "\xE9\x9B\x86</a></h2>\n";
        page += "<p class=\"info\">\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xA7\xE5\xB0\x8F\xEF\xBC\x9A" +
                std::to_string(hit % 900 + 100) + ".5 MB&nbsp;\xE6\x94\xB6\xE5\xBD\x95\xE6\x97\xB6\xE9\x97\xB4"
                "\xEF\xBC\x9A" "2014-01-01</p><div class=\"ad\">\xE5\xB9\xBF\xE5\x91\x8A</div></div>\n";
    }
    return page + "</body></html>\n";
}

// The same page as the JSON answer of a site: non-ASCII characters as \u escapes, "/" and '"' escaped.
std::string makeJsonPage(const std::string& html) {
    static const std::string kHex = "0123456789abcdef";
    std::string json = "{\"html\":\"";
    const std::u16string units = [&] {
        const Bytes wide = gbkToUtf16(utf8ToGbk(html));
        std::u16string out(wide.size() / 2 - 1, u'\0');
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<char16_t>(static_cast<unsigned char>(wide[2 * i]) |
                                           static_cast<unsigned char>(wide[2 * i + 1]) << 8);
        return out;
    }();
    for (const char16_t unit : units) {
        if (unit >= 0x80) {
            json += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) json += kHex[(unit >> shift) & 0xF];
        } else if (unit == '/') {
            json += "\\/";
        } else if (unit == '"') {
            json += "\\\"";
        } else if (unit == '\n') {
            json += "\\n";
        } else {
            json += static_cast<char>(unit);
        }
    }
    return json + "\"}";
}

const std::string& htmlPage(std::size_t bytes) {
    static std::map<std::size_t, std::string> pages;
    auto [it, added] = pages.try_emplace(bytes);
    if (added) it->second = makeHtmlPage(bytes);
    return it->second;
}

double secondsOf(const std::function<void()>& work) {
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Runs `work` over the page as the benchmark loop and reports MB/s of `inputBytes` and the ratio to the
// bare decode of the page.
void measure(benchmark::State& state, const std::string& page, std::size_t inputBytes,
             const std::function<void()>& work) {
    const double decode = secondsOf([&] { benchmark::DoNotOptimize(utf8ToGbk(page)); });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) work();
    const double perIteration =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / state.iterations();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * inputBytes));
    state.counters["x_decode"] = perIteration / decode;
}

void BM_Utf8ToGbk(benchmark::State& state) {
    const std::string& page = htmlPage(state.range(0));
    measure(state, page, page.size(), [&] { benchmark::DoNotOptimize(utf8ToGbk(page)); });
}

void BM_GbkToUtf8(benchmark::State& state) {
    const std::string& page = htmlPage(state.range(0));
    const Text gbk = utf8ToGbk(page);
    measure(state, page, gbk.size(), [&] { benchmark::DoNotOptimize(gbkAsUtf8(gbk)); });
}

void BM_ReplaceWords(benchmark::State& state) {
    const std::string& page = htmlPage(state.range(0));
    const Text gbk = utf8ToGbk(page);
    measure(state, page, gbk.size(), [&] {
        benchmark::DoNotOptimize(replaceWords(replaceWords(gbk, "<font color=\"red\">", ""), "</font>", ""));
    });
}

void BM_TextBetweenWalk(benchmark::State& state) {
    const std::string& page = htmlPage(state.range(0));
    const Text gbk = utf8ToGbk(page);
    const Text left = utf8ToGbk("\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xA7\xE5\xB0\x8F\xEF\xBC\x9A");  // 文件大小：
    measure(state, page, gbk.size(), [&] {
        std::size_t cuts = 0;
        for (Cut cut = findBetween(gbk, left, "&", 0); cut.rightFound; cut = findBetween(gbk, left, "&", cut.end))
            ++cuts;
        benchmark::DoNotOptimize(cuts);
    });
}

// A marker that begins with a letter whose other case never occurs in the page: every cut must still cost
// only the distance to its hit.
void BM_TextBetweenWalkLetterMarker(benchmark::State& state) {
    const std::string& page = htmlPage(state.range(0));
    const Text gbk = utf8ToGbk(page);
    measure(state, page, gbk.size(), [&] {
        std::size_t cuts = 0;
        for (Cut cut = findBetween(gbk, "target=\"", "\"", 0); cut.rightFound;
             cut = findBetween(gbk, "target=\"", "\"", cut.end))
            ++cuts;
        benchmark::DoNotOptimize(cuts);
    });
}

void BM_UnescapeJson(benchmark::State& state) {
    const std::string& page = htmlPage(state.range(0));
    const std::string json = makeJsonPage(page);
    measure(state, page, json.size(), [&] { benchmark::DoNotOptimize(unescapeJson(json)); });
}

void BM_RegexSearch(benchmark::State& state) {
    const std::string& page = htmlPage(state.range(0));
    const Text gbk = replaceWords(utf8ToGbk(page), "Show.php?m=", "-");
    RegexMatcher matcher;
    measure(state, page, gbk.size(), [&] {
        matcher.search("<h2><a href=\"-(.*?)\" target=\"_blank\">(.*?)</a></h2>", gbk);
        benchmark::DoNotOptimize(matcher.matchCount());
    });
    state.counters["matches"] = matcher.matchCount();
}

constexpr int64_t kSizes[] = {64 << 10, 1 << 20, 8 << 20};

#define MUSHA_PAGE_BENCHMARK(name) \
    BENCHMARK(name)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMillisecond)

MUSHA_PAGE_BENCHMARK(BM_Utf8ToGbk);
MUSHA_PAGE_BENCHMARK(BM_GbkToUtf8);
MUSHA_PAGE_BENCHMARK(BM_ReplaceWords);
MUSHA_PAGE_BENCHMARK(BM_TextBetweenWalk);
MUSHA_PAGE_BENCHMARK(BM_TextBetweenWalkLetterMarker);
MUSHA_PAGE_BENCHMARK(BM_UnescapeJson);
MUSHA_PAGE_BENCHMARK(BM_RegexSearch);

}  // namespace
}  // namespace musha

BENCHMARK_MAIN();
