// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of Torznab sources, printed:
//  - a Torznab answer of 10,000 items turned into rows by the reader, beside pugixml's bare parse of the
//    same bytes with the reader's options (each from a fresh copy of the answer made before its clock
//    starts, as the reader gets one; what a run made freed before the next one starts), the best of 25
//    runs of each, in turns, after a warm-up, as this thread's CPU time and as wall-clock time (best_run.h);
//  - a search over the six simulated sites (answering after 100 to 600 ms, 50 hits each) plus a Torznab
//    endpoint (50 items, 600 ms), in this process, beside the slowest answer time: medians of 10 searches.
// `torznab-bench reader` or `torznab-bench search` prints that figure alone.
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "best_run.h"
#include "config/config_file.h"
#include "search/search_session.h"
#include "search/session_settings.h"
#include "sim/site_id.h"
#include "sim/site_simulator.h"
#include "sim/torznab_sites.h"
#include "sources/torznab_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// An answer as an indexer manager writes it, `items` items of about 1.2 KB each.
std::string answerOf(int items) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\" "
                      "xmlns:atom=\"http://www.w3.org/2005/Atom\" xmlns:torznab=\"http://torznab.com/schemas/2015/feed\">\n"
                      "<channel>\n<title>AggregateSearch</title>\n";
    for (int n = 1; n <= items; ++n) {
        const std::string number = std::to_string(n);
        const musha::sim::TorznabItemExpected item = musha::sim::TorznabSites::expectedItem("ubuntu", n);
        xml += "<item>\n<title>" + item.title + "</title>\n<guid>http://127.0.0.1:9117/details/" + number +
               "</guid>\n<jackettindexer id=\"" + item.indexer + "\">" + item.indexer +
               "</jackettindexer>\n<type>public</type>\n<comments>http://127.0.0.1:9117/details/" + number +
               "</comments>\n<pubDate>Tue, 14 Nov 2023 22:13:20 +0000</pubDate>\n<size>" +
               std::to_string(734003200LL * (n % 9 + 1)) + "</size>\n<link>http://127.0.0.1:9117/dl/" + number +
               ".torrent</link>\n<category>2000</category>\n<enclosure url=\"http://127.0.0.1:9117/dl/" + number +
               ".torrent\" length=\"734003200\" type=\"application/x-bittorrent\" />\n"
               "<torznab:attr name=\"category\" value=\"2000\" />\n<torznab:attr name=\"seeders\" value=\"" +
               std::to_string(n % 500) + "\" />\n<torznab:attr name=\"peers\" value=\"" + std::to_string(n % 500 + 7) +
               "\" />\n<torznab:attr name=\"infohash\" value=\"" + item.hash +
               "\" />\n<torznab:attr name=\"magneturl\" value=\"magnet:?xt=urn:btih:" + item.hash + "&amp;dn=" + number +
               "\" />\n<torznab:attr name=\"downloadvolumefactor\" value=\"0\" />\n</item>\n";
    }
    return xml + "</channel>\n</rss>\n";
}

void readerBesideBareParse() {
    const std::string answer = answerOf(10'000);
    std::string copy;
    musha::PageReading reading;
    const auto [bare, read] = musha::bench::bestRunsInTurn(
        25,
        {[&] { copy = answer; },
         [&] {
             pugi::xml_document document;
             if (!document.load_buffer_inplace(copy.data(), copy.size(), pugi::parse_default | pugi::parse_embed_pcdata,
                                               pugi::encoding_utf8))
                 std::puts("bare parse failed");
         }},
        {[&] { copy = answer; reading = {}; },
         [&] { reading = musha::readTorznabAnswer(std::move(copy), "Jackett", ""); }});
    const double ratio = read.cpuMs / bare.cpuMs;
    std::printf("torznab answer of 10,000 items (%.1f MB) into %zu rows: cpu: pugixml bare parse %.1f ms, reader "
                "%.1f ms, ratio %.2f (goal <= 2 %s); wall: %.1f ms, %.1f ms, ratio %.2f\n",
                static_cast<double>(answer.size()) / 1e6, reading.rows.size(), bare.cpuMs, read.cpuMs, ratio,
                ratio <= 2 ? "met" : "NOT MET", bare.wallMs, read.wallMs, read.wallMs / bare.wallMs);
}

void searchBesideSlowestSite() {
    musha::sim::SiteSimulator sites;
    int delay = 100;
    for (musha::sim::Site id : musha::sim::kSites) {
        sites.setBehaviour(id, {.hits = 50, .delay = std::chrono::milliseconds(delay)});
        delay += 100;
    }
    const std::chrono::milliseconds slowest{600};
    musha::sim::TorznabSites torznab;
    torznab.setBehaviour({.items = 50, .delay = slowest});
    std::string toml = torznab.configToml();
    toml = sites.configToml() + "\n" + toml.substr(0, toml.find("\n\n[torznab.prowlarr]")) + "\n";
    musha::SessionSettings settings = musha::pipelineSessionSettings();
    settings.sites = musha::parseSiteConfig(toml, "sim.toml");
    musha::SessionObserver quiet;
    std::vector<double> walls;
    std::size_t rows = 0;
    for (int run = 0; run < 10; ++run) {
        const auto start = Clock::now();
        {
            musha::SearchSession session(settings, quiet);
            session.startSearch("abc");
            session.waitUntilAllReported(std::chrono::minutes(1));
            rows = session.collectResults().size();
        }
        walls.push_back(milliseconds(Clock::now() - start));
    }
    const double wall = median(walls);
    const double ratio = wall / static_cast<double>(slowest.count());
    std::printf("search over the six and a Torznab endpoint (50 hits each, %zu rows): %.1f ms, slowest answer "
                "%lld ms, ratio %.3f (goal <= 1.05 %s)\n",
                rows, wall, static_cast<long long>(slowest.count()), ratio, ratio <= 1.05 ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view only = argc > 1 ? argv[1] : "";
    musha::bench::keepFreedMemory();
    if (only.empty() || only == "reader") readerBesideBareParse();
    if (only.empty() || only == "search") searchBesideSlowestSite();
    return 0;
}
