// SPDX-License-Identifier: GPL-3.0-or-later
// Where the pipeline's time goes, per source, on the simulator's own page of about 4 MiB: each stage
// (decode, clean-up, the UTF-8 form the pattern runs on, the pattern, copying the groups out, the rows)
// timed alone on the output of the one before it, best of several runs. The clean-up and the pattern are
// timed twice, side by side: within the page's bounds, as the workers run them, and without (the
// clean-up's steps bare, the pattern with no budget: nothing checked, one PCRE2 call through the rest of
// the page), so the price of the bounds shows.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "sim/hit_generator.h"
#include "sim/site_pages.h"
#include "sources/builtin_sources.h"
#include "sources/pattern_reader.h"
#include "text/encoding.h"
#include "text/match_list.h"
#include "text/regex_matcher.h"
#include "text/text_helpers.h"

namespace {

constexpr const char* kHost = "127.0.0.1:4711";
constexpr std::size_t kPageBytes = 4u << 20;
constexpr int kRuns = 7;

double bestMs(const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

std::string pageOf(musha::sim::Site id) {
    int hits = 1000;
    std::string page;
    while ((page = musha::sim::renderSearchPage(id, {kHost, "abc", 1}, musha::sim::generateHits(id, "abc", 1, hits)))
               .size() < kPageBytes)
        hits = static_cast<int>(static_cast<double>(hits) * static_cast<double>(kPageBytes) / static_cast<double>(page.size())) + 1;
    return page;
}

}  // namespace

int main() {
    using namespace musha;
    std::printf("%-12s %8s %8s %9s %9s %8s %9s %9s %8s %8s %8s\n", "source", "MiB", "decode", "clean", "clean-bare",
                "to-utf8", "pattern", "pat-bare", "groups", "rows", "whole");
    for (sim::Site id : sim::kSites) {
        const SourceDefinition& source = *builtinDefinition(sim::sourceId(id));
        const std::string page = pageOf(id);
        const Text decoded = decodeSourcePage(source, page);
        const Text cleaned = cleanSourcePage(source, decoded);
        RegexMatcher matcher;
        const Text pattern = sourcePattern(source, kHost);
        matcher.search(pattern, cleaned);
        const int groups = source.groups;
        const MatchList matches = MatchList::fromMatcher(matcher, groups);

        const double decode = bestMs([&] { (void)decodeSourcePage(source, page); });
        const double copy = bestMs([&] { Text copy = decoded; });
        const double clean = bestMs([&] { (void)cleanSourcePage(source, decoded); }) - copy;
        const double cleanBare = bestMs([&] {
            Text text = decoded;
            for (const CleanUpStep& step : source.cleanUp) replaceWordsInPlace(text, step.words, step.by);
        }) - copy;
        const double toUtf8 = bestMs([&] { (void)gbkAsUtf8(cleaned); });
        const SearchOptions options{source.caseSensitive, source.multiline};
        const double match = bestMs([&] { RegexMatcher m; m.search(pattern, cleaned, options, pageMatchingBudget()); });
        const double matchBare =
            bestMs([&] { RegexMatcher m; m.search(pattern, cleaned, options, regex::unboundedBudget()); });
        const double copyOut = bestMs([&] { (void)MatchList::fromMatcher(matcher, groups); });
        const double rows = bestMs([&] { std::vector<ResultRow> r; appendSourceRows(source, cleaned, matches, r); });
        const double whole = bestMs([&] { (void)processSourcePage(source, page, kHost); });
        std::printf("%-12s %8.1f %8.2f %9.2f %9.2f %8.2f %9.2f %9.2f %8.2f %8.2f %8.2f   (%d rows; pattern includes "
                    "to-utf8)\n",
                    std::string(sim::siteName(id)).c_str(), page.size() / 1048576.0, decode, clean, cleanBare, toUtf8,
                    match, matchBare, copyOut, rows, whole, matches.count());
    }
}
