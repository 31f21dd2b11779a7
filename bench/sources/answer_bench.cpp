// SPDX-License-Identifier: GPL-3.0-or-later
// Answers read by paths: a JSON answer of 10,000 rows (a bare array, as the simulator's JSON site writes
// it) and an RSS answer of 10,000 items (its RSS site's), each turned into rows by its reader beside the
// library's bare parse of the same bytes (simdjson's DOM, pugixml's document), best of several runs, and
// the ratio of the two. Prints figures only. `answer-bench json` or `answer-bench rss` measures that form
// alone (to profile one reader).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>
#include <simdjson.h>

#include "sim/answer_pages.h"
#include "sim/hit_generator.h"
#include "sim/search_request.h"
#include "sources/definition_reader.h"
#include "sources/source_catalog.h"
#include "sources/source_reader.h"

namespace {

constexpr int kRows = 10'000;
constexpr int kRuns = 9;

double bestMs(const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

musha::Source sourceOf(const char* file) {
    std::FILE* in = std::fopen(file, "rb");
    std::string text;
    if (in != nullptr) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
        std::fclose(in);
    }
    musha::Source source;
    source.definition = std::make_shared<const musha::SourceDefinition>(musha::parseSourceDefinition(text, file));
    source.host = "127.0.0.1:4711";
    return source;
}

void report(const char* name, const std::string& answer, std::size_t rows, double bare, double read) {
    std::printf("%-5s %8.2f %7zu %10.2f %10.2f %7.2fx\n", name, static_cast<double>(answer.size()) / (1u << 20), rows,
                bare, read, read / bare);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace musha;
    const std::string_view only = argc > 1 ? argv[1] : "";
    const std::vector<sim::SiteHit> hits = sim::generateHits(sim::kAddedSite, "abc", 1, kRows);
    std::printf("%-5s %8s %7s %10s %10s %8s\n", "form", "MiB", "rows", "parse ms", "rows ms", "ratio");

    if (only.empty() || only == "json") {
        const std::string json = sim::renderJsonSiteAnswer(hits);
        const Source bay = sourceOf(MUSHA_SOURCE_DIR "/data/sources/examples/bay.toml");
        std::size_t rows = 0;
        const double bare = bestMs([&] {
            simdjson::dom::parser parser;
            simdjson::dom::element root;
            if (parser.parse(json.data(), json.size()).get(root) != simdjson::SUCCESS) std::abort();
        });
        const double read = bestMs([&] { rows = readerOf(*bay.definition).read(json, bay, {}).rows.size(); });
        report("json", json, rows, bare, read);
    }
    if (only.empty() || only == "rss") {
        const std::string rss = sim::renderRssSiteAnswer("127.0.0.1:4711", "abc", hits);
        const Source feed = sourceOf(MUSHA_SOURCE_DIR "/data/sources/examples/feed.toml");
        std::size_t rows = 0;
        const double bare = bestMs([&] {
            pugi::xml_document document;
            if (!document.load_buffer(rss.data(), rss.size())) std::abort();
        });
        const double read = bestMs([&] { rows = readerOf(*feed.definition).read(rss, feed, {}).rows.size(); });
        report("rss", rss, rows, bare, read);
    }
    return 0;
}
