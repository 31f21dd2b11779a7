// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline_figures.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "sim/hit_generator.h"
#include "sim/site_pages.h"
#include "sources/builtin_sources.h"
#include "sources/pattern_reader.h"
#include "text/encoding.h"

namespace musha::report {

namespace {

// One host serves both the rendered pages and the pattern built by
// `sourcePattern`/`processSourcePage`, so the links in each page match the pattern measured
// against it.
constexpr std::string_view kHost = "127.0.0.1:4711";
constexpr std::string_view kKeyword = "\xE6\x98\x9F\xE9\x99\x85";  // 星际

std::string renderPage(sim::Site id, int hits) {
    return sim::renderSearchPage(id, {kHost, kKeyword, 1}, sim::generateHits(id, kKeyword, 1, hits));
}

// The smallest page of at least `bytes`: hits grow in proportion to the size of a small page.
std::pair<std::string, int> pageOfSize(sim::Site id, std::size_t bytes) {
    // Worked example: if 100 hits render to 50,000 bytes and 1 MiB is asked for, the first guess
    // is 1048576*100/50000 + 1 = 2098 hits; the loop then adds about 2% (at least one hit) per try
    // until the page reaches `bytes`.
    const std::size_t perHundred = renderPage(id, 100).size();
    int hits = static_cast<int>(bytes * 100 / perHundred) + 1;
    std::string page = renderPage(id, hits);
    while (page.size() < bytes) page = renderPage(id, hits += std::max(1, hits / 50));
    return {std::move(page), hits};
}

// Keeps the fastest run, not the mean, so one slow run on a noisy machine does not count; with
// `runs` of 0 it returns 1e12.
double bestMs(int runs, const std::function<void()>& work) {
    double best = 1e12;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Two lowercase digits per byte, high nibble first (0xB9 gives "b9"), so GBK bytes survive JSON
// unchanged.
std::string hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

}  // namespace

// Figures come out site by site, each site's sizes in the order given.
std::vector<PipelineFigure> measurePipelines(const std::vector<std::size_t>& sizes, int runs,
                                             const std::filesystem::path& pageDir) {
    // The work, not the machine's price of fresh memory (reported apart): large buffers are taken from
    // and given back to the heap, so that after the first run every run reuses memory already touched,
    // the bare decode's as much as the pipeline's.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the highest glibc accepts
    // A 1 GiB trim threshold keeps freed buffers in the heap instead of handing them back to the
    // system between runs.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    std::vector<PipelineFigure> figures;
    for (sim::Site id : sim::kSites) {
        for (const std::size_t size : sizes) {
            auto [page, hits] = pageOfSize(id, size);
            PipelineFigure figure{id, size, page.size(), hits, 0, 0, 0, {}};
            // The name counts whole MiB (`size >> 20`), so two sizes under the same MiB would
            // write to one file.
            figure.pageFile = pageDir / (std::string(sim::siteName(id)) + "-" + std::to_string(size >> 20) + "MiB.page");
            std::ofstream(figure.pageFile, std::ios::binary) << page;
            // The GBK text is thrown away; only the conversion is timed.
            figure.decodeMs = bestMs(runs, [&] { (void)utf8ToGbk(page); });
            const SourceDefinition& source = *builtinDefinition(sim::sourceId(id));
            figure.pipelineMs = bestMs(runs, [&] {
                const PageMatches matched = processSourcePage(source, page, kHost);
                std::vector<ResultRow> rows;
                appendSourceRows(source, matched.page, matched.matches, rows);
                // Written on every run; every run parses the same page, so the last run's count
                // stands.
                figure.rows = static_cast<int>(rows.size());
            });
            figures.push_back(std::move(figure));
        }
    }
    return figures;
}

std::string sourceManifestJson() {
    nlohmann::json sources = nlohmann::json::array();
    for (sim::Site id : sim::kSites) {
        const SourceDefinition& source = *builtinDefinition(sim::sourceId(id));
        nlohmann::json cleanUp = nlohmann::json::array();
        for (const CleanUpStep& step : source.cleanUp)
            cleanUp.push_back({{"words", hex(step.words)}, {"replacement", hex(step.by)}});
        // Any decoding other than the two named is written as "utf8".
        const char* decoding = source.decoding == Decoding::JsonEscapes ? "json"
                               : source.decoding == Decoding::Gbk       ? "gbk"
                                                                        : "utf8";
        sources.push_back({{"id", sim::siteName(id)},
                           {"decoding", decoding},
                           {"cleanUp", cleanUp},
                           {"pattern", hex(sourcePattern(source, kHost))},
                           {"display", hex(source.name)}});
    }
    // Compact output, written as one file the Python peer reads.
    return sources.dump();
}

}  // namespace musha::report
