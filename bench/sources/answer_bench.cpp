// SPDX-License-Identifier: GPL-3.0-or-later
// Answers read by paths: a JSON answer of 10,000 rows (a bare array, as the simulator's JSON site writes
// it) and an RSS answer of 10,000 items (its RSS site's), each turned into rows by its reader beside the
// library's bare parse of the same bytes with the reader's options (simdjson's DOM with a parser kept
// across runs, as the reader keeps one per thread; pugixml's document parsed in place), and the ratio of
// the two. Each run hands the reader, and the bare parse, a fresh copy of the answer made before its clock
// starts, as a fetch hands over its body. Best of 25 runs of each, the two in turns, as this thread's CPU
// time and as wall-clock time (best_run.h). For JSON it prints, beside the parse, the rows made from values
// already found and the long strings they own copied alone: what any reader making these rows pays.
// Prints figures only.
// `answer-bench json` or `answer-bench rss` measures that form alone (to profile one reader).
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>
#include <simdjson.h>

#include "best_run.h"
#include "sim/answer_pages.h"
#include "sim/hit_generator.h"
#include "sim/search_request.h"
#include "sources/answer_row.h"
#include "sources/definition_reader.h"
#include "sources/source_catalog.h"
#include "sources/source_reader.h"

namespace {

using musha::bench::BestRun;
using musha::bench::bestRun;
using musha::bench::bestRunsInTurn;

constexpr int kRows = 10'000;
constexpr int kRuns = 25;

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

// `goal`: the most the CPU-time ratio may be, or 0 for a form that has none.
void report(const char* name, const std::string& answer, std::size_t rows, const BestRun& bare, const BestRun& read,
            double goal) {
    const double ratio = read.cpuMs / bare.cpuMs;
    char verdict[32] = "-";
    if (goal > 0) std::snprintf(verdict, sizeof verdict, "<= %g %s", goal, ratio <= goal ? "met" : "NOT MET");
    std::printf("%-5s %6.2f %6zu %9.2f %9.2f %6.2fx %9.2f %9.2f %6.2fx  %s\n", name,
                static_cast<double>(answer.size()) / (1u << 20), rows, bare.cpuMs, read.cpuMs, ratio, bare.wallMs,
                read.wallMs, read.wallMs / bare.wallMs, verdict);
}

// Where the JSON reader's time beyond the parse goes: the rows made from values already found (no parse,
// no lookup), and, of that, the three strings each row owns that are too long to be held in place (title,
// address, info-hash) made by copying alone. Printed beside the bare parse, as a lower bound on the ratio.
void jsonRowsAlone(const std::string& json, const musha::Source& bay, const BestRun& bare) {
    using namespace musha;
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    simdjson::dom::array list;
    if (parser.parse(json).get(root) != simdjson::SUCCESS || root.get_array().get(list) != simdjson::SUCCESS)
        std::abort();
    std::vector<AnswerValues> found;
    for (const simdjson::dom::element row : list) {
        AnswerValues values;
        const auto take = [&](AnswerValues::Field field, const char* key) {
            std::string_view text;
            if (row[key].get_string().get(text) == simdjson::SUCCESS) values.of[field] = AnswerValue{text, false};
        };
        take(AnswerValues::Title, "name");
        take(AnswerValues::Address, "info_hash");
        take(AnswerValues::InfoHash, "info_hash");
        take(AnswerValues::Size, "size");
        take(AnswerValues::Seeders, "seeders");
        take(AnswerValues::Leechers, "leechers");
        take(AnswerValues::Published, "added");
        found.push_back(values);
    }
    const AnswerRowBuilder builder(*bay.definition);
    std::vector<ResultRow> rows;
    const BestRun made = bestRun(kRuns, [&] { rows = {}; }, [&] {
        rows.reserve(found.size());
        for (const AnswerValues& values : found) builder.appendRow(values, rows);
    });
    const BestRun copied = bestRun(kRuns, [&] { rows = {}; }, [&] {
        rows.reserve(found.size());
        for (const AnswerValues& values : found) {
            ResultRow& row = rows.emplace_back();
            row.title = values[AnswerValues::Title]->text;
            row.address = "magnet:?xt=urn:btih:";
            row.address += values[AnswerValues::Address]->text;
            row.infoHash = values[AnswerValues::InfoHash]->text;
        }
    });
    std::printf("json rows from values already found: %.2f ms (%.2fx the bare parse); their long strings copied "
                "alone: %.2f ms (%.2fx)\n",
                made.cpuMs, made.cpuMs / bare.cpuMs, copied.cpuMs, copied.cpuMs / bare.cpuMs);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace musha;
    const std::string_view only = argc > 1 ? argv[1] : "";
    musha::bench::keepFreedMemory();
    const std::vector<sim::SiteHit> hits = sim::generateHits(sim::kAddedSite, "abc", 1, kRows);
    std::printf("%-5s %6s %6s %9s %9s %7s %9s %9s %7s  %s\n", "form", "MiB", "rows", "parse cpu", "rows cpu", "ratio",
                "parse wall", "rows wall", "ratio", "goal");
    std::string copy;      // the answer a run consumes, copied before its clock starts
    PageReading reading;  // what a run read, freed before the next one's clock starts

    if (only.empty() || only == "json") {
        const std::string json = sim::renderJsonSiteAnswer(hits);
        const Source bay = sourceOf(MUSHA_SOURCE_DIR "/data/sources/examples/bay.toml");
        simdjson::dom::parser parser;
        const auto [bare, read] = bestRunsInTurn(
            kRuns,
            {[&] { copy = json; },
             [&] {
                 simdjson::dom::element root;
                 if (parser.parse(copy).get(root) != simdjson::SUCCESS) std::abort();
             }},
            {[&] { copy = json; reading = {}; },
             [&] { reading = readerOf(*bay.definition).read(std::move(copy), bay, {}); }});
        report("json", json, reading.rows.size(), bare, read, 2);
        jsonRowsAlone(json, bay, bare);
    }
    if (only.empty() || only == "rss") {
        const std::string rss = sim::renderRssSiteAnswer("127.0.0.1:4711", "abc", hits);
        const Source feed = sourceOf(MUSHA_SOURCE_DIR "/data/sources/examples/feed.toml");
        // The XML reader's options: elements, text and CDATA, escapes and line ends resolved, an element's
        // first text held in the element.
        constexpr unsigned kOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                      pugi::parse_wconv_attribute | pugi::parse_embed_pcdata;
        const auto [bare, read] = bestRunsInTurn(
            kRuns,
            {[&] { copy = rss; },
             [&] {
                 pugi::xml_document document;
                 if (!document.load_buffer_inplace(copy.data(), copy.size(), kOptions, pugi::encoding_auto))
                     std::abort();
             }},
            {[&] { copy = rss; reading = {}; },
             [&] { reading = readerOf(*feed.definition).read(std::move(copy), feed, {}); }});
        report("rss", rss, reading.rows.size(), bare, read, 0);
    }
    return 0;
}
