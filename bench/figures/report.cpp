// SPDX-License-Identifier: GPL-3.0-or-later
// musha-report (run by bench/report): measures side by side, in one run, what musha promises about speed and memory, and prints
// every figure as a ratio with its goal beside it, so the figures compare on a noisy machine.
//
//   musha-report --cli build/src/cli/musha-cli --peer bench/peer.py [--superseded build/bench/core/superseded-searches]
//                [--answer-bench build/bench/sources/answer-bench --torznab-bench build/bench/sources/torznab-bench]
//                [--window-startup build/bench/ui/window-startup] [--list-bench build/bench/ui/list-bench]
//                [--preview-timing build/bench/ui/preview-timing] [--under-weston bench/ui/under_weston.sh]
//                [--sources-dialog-bench build/bench/ui/sources-dialog-bench]
//                [--client-send-bench build/bench/clients/client-send-bench]
//                [--markdown docs/performance.md] [--quick]
//
// Sections: the pipeline of each source on generated pages of 1, 4 and 16 MiB against the bare UTF-8 to GBK
// decode and against the same steps in Python (bench/peer.py); a search through musha-cli against the
// simulator with delays of 100 to 900 ms (wall time over the slowest delay, peak memory over the bytes
// received); what a process holds after 1,000 superseded searches; JSON, RSS and Torznab answers of 10,000
// rows read against their libraries' bare parse, and a search with a Torznab endpoint against the slowest
// answer; and, when given, the window's start-up
// against a bare Qt window (on X11 and offscreen, and with --under-weston on Wayland too), the sources
// dialog opened with 64 sources (offscreen, X11 and Wayland alike), the preview
// window's click-to-window and click-to-fragment times (X11, and Wayland with --under-weston) and the result
// list of 60,000 rows (sort, filter, merge and the window's collation against the core's collation); and
// magnet addresses sent to the real download clients on loopback (from the send to the daemon listing
// them, and 100 at once against one). First, what fresh memory costs on this machine, which every new page
// buffer pays.
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli_figures.h"
#include "pipeline_figures.h"
#include "report_table.h"
#include "sources_dialog_figures.h"

namespace fs = std::filesystem;
using namespace musha;
using namespace musha::report;

namespace {

// The Python peer's time per page file, from its JSON lines.
std::map<std::string, nlohmann::json> runPeer(const std::string& peer, const fs::path& manifest,
                                              const std::vector<PipelineFigure>& figures) {
    std::string command = "python3 " + peer + " " + manifest.string();
    for (const auto& figure : figures) command += " " + figure.pageFile.string();
    std::map<std::string, nlohmann::json> results;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return results;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        const auto line = nlohmann::json::parse(buffer, nullptr, false);
        if (!line.is_discarded()) results[line["file"].get<std::string>()] = line;
    }
    pclose(pipe);
    return results;
}

// Writing memory the process never touched before, against writing it again: the first touch of each
// 4 KiB page is a fault, and on a virtual machine that can cost far more than any work done on the page.
void machineSection(Table& table) {
    constexpr std::size_t kBytes = 16u << 20;
    double fresh = 1e300, again = 1e300;
    for (int run = 0; run < 3; ++run) {
        void* memory = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) return;
        const auto t0 = std::chrono::steady_clock::now();
        std::memset(memory, 1, kBytes);
        const auto t1 = std::chrono::steady_clock::now();
        std::memset(memory, 2, kBytes);
        const auto t2 = std::chrono::steady_clock::now();
        munmap(memory, kBytes);
        fresh = std::min(fresh, std::chrono::duration<double, std::milli>(t1 - t0).count());
        again = std::min(again, std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    const double mib = static_cast<double>(kBytes) / (1 << 20);
    table.line("## This machine: the price of fresh memory");
    table.line("");
    table.line("| writing 1 MiB | ms |");
    table.line("|---|---:|");
    table.line(format("| never touched before | %.2f |", fresh / mib));
    table.line(format("| touched before | %.2f |", again / mib));
    table.line("");
}

void pipelineSection(Table& table, const std::string& peer, bool quick) {
    const std::vector<std::size_t> sizes = quick ? std::vector<std::size_t>{1u << 20, 2u << 20}
                                                 : std::vector<std::size_t>{1u << 20, 4u << 20, 16u << 20};
    const fs::path dir = fs::temp_directory_path() / ("musha-report-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path manifest = dir / "sources.json";
    std::ofstream(manifest) << sourceManifestJson();
    const auto figures = measurePipelines(sizes, quick ? 2 : 5, dir);
    const auto peerResults = runPeer(peer, manifest, figures);

    table.line("## Pipeline per source: decode, clean-up, match, collation");
    table.line("");
    // musha / decode is a figure to read the pipeline against, not a goal: the bare decode became several
    // times faster after its goal was set, so that goal no longer stands.
    table.line("| source | page | hits | rows | decode ms | musha ms | Python ms | musha / decode | Python / musha (goal >= 3) | musha ms per MiB |");
    table.line("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|");
    for (const auto& f : figures) {
        const auto peerIt = peerResults.find(f.pageFile.string());
        const double peerMs = peerIt == peerResults.end() ? 0 : peerIt->second["ms"].get<double>();
        const int peerRows = peerIt == peerResults.end() ? -1 : peerIt->second["rows"].get<int>();
        const double perMiB = f.pipelineMs / (static_cast<double>(f.pageBytes) / (1 << 20));
        table.line(format("| %s | %zu MiB | %d | %d%s | %.1f | %.1f | %.1f | %.2f | %.1f %s | %.2f |",
                          std::string(sim::siteName(f.source)).c_str(), f.targetBytes >> 20, f.hits, f.rows,
                          peerRows == f.rows ? "" : " (Python: differs)", f.decodeMs, f.pipelineMs, peerMs,
                          f.pipelineMs / f.decodeMs, peerMs / f.pipelineMs,
                          verdict(peerMs >= 3 * f.pipelineMs).c_str(), perMiB));
    }
    table.line("");
    table.line("Linear growth shows as a constant `musha ms per MiB` down each source's sizes.");
    table.line("");
    fs::remove_all(dir);
}

void cliSection(Table& table, const std::string& cli, bool quick) {
    const int runs = quick ? 3 : 7;
    const CliFigure small = measureCliSearch(cli, 50, runs);
    const CliFigure large = measureCliSearch(cli, 10'000, quick ? 2 : 5);
    const CliFigure none = measureCliSearch(cli, 0, quick ? 2 : 3);
    table.line("## Search through musha-cli against the simulator (delays 100 to 900 ms)");
    table.line("");
    table.line("| hits per site | bytes received | wall ms | wall / slowest delay | goal |");
    table.line("|---:|---:|---:|---:|---|");
    for (const auto& [figure, goal] : {std::pair{small, 1.05}, std::pair{large, 1.25}}) {
        const double ratio = figure.wallMs / figure.slowestDelayMs;
        table.line(format("| %d | %zu | %.0f | %.3f | <= %.2f %s |", figure.hitsPerSite, figure.bytesReceived,
                          figure.wallMs, ratio, goal, verdict(ratio <= goal).c_str()));
    }
    const double baseMiB = none.peakKib / 1024.0;
    const double perByte = static_cast<double>(large.peakKib - none.peakKib) * 1024 / large.bytesReceived;
    table.line("");
    table.line("| peak memory | figure | goal |");
    table.line("|---|---:|---|");
    table.line(format("| fixed base (a search with 0 hits) | %.1f MiB | < 30 MiB %s |", baseMiB, verdict(baseMiB < 30).c_str()));
    table.line(format("| 10,000 hits per site | %.1f MiB for %.1f MiB received | |", large.peakKib / 1024.0,
                      large.bytesReceived / 1048576.0));
    table.line(format("| above the base, per byte received | %.2f | <= 4 %s |", perByte, verdict(perByte <= 4).c_str()));
    table.line("");
}

// What a process holds after 1,000 searches, each superseding the last, against six silent sites (the
// superseded-searches program, run as a child so that nothing else of this report counts).
void supersededSection(Table& table, const std::string& superseded) {
    FILE* pipe = popen((superseded + " 1000 2>/dev/null").c_str(), "r");
    std::string output;
    char buffer[1024];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    if (pipe != nullptr) pclose(pipe);
    const auto figures = nlohmann::json::parse(output, nullptr, false);
    table.line("## 1,000 searches back to back against six sites that never answer");
    table.line("");
    if (figures.is_discarded()) {
        table.line("superseded-searches gave no figures");
        table.line("");
        return;
    }
    const auto& before = figures["before"];
    const auto& peak = figures["peak"];
    const auto& after = figures["after"];
    const auto row = [&](const char* name, const char* key, const char* goal) {
        const long more = peak[key].get<long>() - before[key].get<long>();
        table.line(format("| %s | %ld | %ld | %ld | +%ld | %s |", name, before[key].get<long>(), peak[key].get<long>(),
                          after[key].get<long>(), more, goal));
    };
    table.line("| held by the process | before | peak | after the last search started | peak above before | goal |");
    table.line("|---|---:|---:|---:|---:|---|");
    const long threads = peak["threads"].get<long>() - before["threads"].get<long>();
    row("threads", "threads", format("<= 2 cycles (12) + a few %s", verdict(threads <= 20).c_str()).c_str());
    row("open descriptors", "descriptors", "bounded");
    row("resident memory (KiB)", "rss_kib", "bounded");
    table.line("");
    table.line(format("The searches took %.0f ms in all; the search after them gave %d of %d rows.",
                      figures["search_ms"].get<double>(), figures["final_rows"].get<int>(),
                      figures["expected_rows"].get<int>()));
    table.line("");
}

// A section asked for whose program was not given: its heading, and why it has no figures.
void notMeasured(Table& table, const std::string& heading, const std::string& option) {
    table.line("## " + heading);
    table.line("");
    table.line("Not measured: no " + option + " program was given (bench/report passes each one it built).");
    table.line("");
}

// The program's tables: on X11 (and whatever else it measures by itself), then on Wayland when weston runs.
void x11AndWaylandLines(Table& table, const std::string& program, const std::string& underWeston) {
    table.line("```");
    programLines(table, program);
    if (!underWeston.empty()) {
        table.line("");
        programLines(table, underWeston + " " + program);
    }
    table.line("```");
    table.line("");
}

void windowSection(Table& table, const std::string& windowStartup, const std::string& underWeston) {
    table.line("## Desktop window start-up against a bare Qt window");
    table.line("");
    x11AndWaylandLines(table, windowStartup, underWeston);
}

void previewSection(Table& table, const std::string& previewTiming, const std::string& underWeston, bool quick) {
    table.line("## Preview window: click to window, click to fragment");
    table.line("");
    x11AndWaylandLines(table, previewTiming + (quick ? " 1" : " 5"), underWeston);
}

// The answer readers beside their libraries' bare parse, and a search with a Torznab endpoint beside the
// slowest answer: each program prints its own lines, goals and verdicts included.
void answersSection(Table& table, const std::string& answerBench, const std::string& torznabBench) {
    table.line("## Answers read by paths, and Torznab endpoints");
    table.line("");
    table.line("```");
    programLines(table, answerBench);
    table.line("");
    programLines(table, torznabBench);
    table.line("```");
    table.line("");
}

// client-send-bench starts qbittorrent-nox, transmission-daemon and aria2c in a loopback-only namespace of
// its own and prints its table; where it cannot (not root, a daemon missing) its one line says why.
void clientSendSection(Table& table, const std::string& clientSendBench, bool quick) {
    table.line("## Sending to download clients on loopback");
    table.line("");
    table.line("```");
    programLines(table, clientSendBench + (quick ? " 2" : " 5"));
    table.line("```");
    table.line("");
}

// list-bench prints its own markdown table.
void listSection(Table& table, const std::string& listBench, bool quick) {
    programLines(table, listBench + (quick ? " 2" : " 5"));
    table.line("");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Measures musha's speed and memory against its goals."};
    std::string cli, peer, superseded, windowStartup, listBench, previewTiming, underWeston, markdown, answerBench,
        torznabBench, clientSendBench, sourcesDialogBench;
    bool quick = false;
    const std::vector<std::string> allSections = {"pipeline", "cli", "superseded", "answers", "window",
                                                  "sources-dialog", "preview", "list", "clients"};
    std::vector<std::string> sections = allSections;
    app.add_option("--cli", cli, "the musha-cli program")->required()->check(CLI::ExistingFile);
    app.add_option("--peer", peer, "bench/peer.py, the same pipeline in Python")->required()->check(CLI::ExistingFile);
    app.add_option("--superseded", superseded, "the superseded-searches benchmark program")->check(CLI::ExistingFile);
    app.add_option("--answer-bench", answerBench, "the answer-bench benchmark program")->check(CLI::ExistingFile);
    app.add_option("--torznab-bench", torznabBench, "the torznab-bench benchmark program")->check(CLI::ExistingFile);
    app.add_option("--window-startup", windowStartup, "the window-startup benchmark program")->check(CLI::ExistingFile);
    app.add_option("--list-bench", listBench, "the list-bench benchmark program")->check(CLI::ExistingFile);
    app.add_option("--preview-timing", previewTiming, "the preview-timing benchmark program")->check(CLI::ExistingFile);
    app.add_option("--sources-dialog-bench", sourcesDialogBench, "the sources-dialog-bench benchmark program")
        ->check(CLI::ExistingFile);
    app.add_option("--client-send-bench", clientSendBench, "the client-send-bench benchmark program")
        ->check(CLI::ExistingFile);
    app.add_option("--under-weston", underWeston, "bench/ui/under_weston.sh, for the Wayland figures")
        ->check(CLI::ExistingFile);
    app.add_option("--markdown", markdown, "also write the tables to this file");
    app.add_flag("--quick", quick, "smaller pages and fewer runs: a smoke test of the report itself");
    app.add_option("--only", sections,
                   "measure only these sections (pipeline, cli, superseded, answers, window, sources-dialog, preview, "
                   "list, clients)")
        ->check(CLI::IsMember(allSections));
    CLI11_PARSE(app, argc, argv);
    const auto wanted = [&](std::string_view section) {
        return std::find(sections.begin(), sections.end(), section) != sections.end();
    };

    Table table;
    machineSection(table);
    if (wanted("pipeline")) pipelineSection(table, peer, quick);
    if (wanted("cli")) cliSection(table, cli, quick);
    // Every section asked for appears: with its figures, or with the reason it has none.
    if (wanted("superseded")) {
        if (superseded.empty()) notMeasured(table, "1,000 searches back to back", "--superseded");
        else supersededSection(table, superseded);
    }
    if (wanted("answers")) {
        if (answerBench.empty() || torznabBench.empty())
            notMeasured(table, "Answers read by paths, and Torznab endpoints", "--answer-bench or --torznab-bench");
        else
            answersSection(table, answerBench, torznabBench);
    }
    if (wanted("window")) {
        if (windowStartup.empty()) notMeasured(table, "Desktop window start-up", "--window-startup");
        else windowSection(table, windowStartup, underWeston);
    }
    if (wanted("sources-dialog")) {
        if (sourcesDialogBench.empty()) notMeasured(table, "The sources dialog", "--sources-dialog-bench");
        else sourcesDialogSection(table, sourcesDialogBench, underWeston, quick);
    }
    if (wanted("preview")) {
        if (previewTiming.empty()) notMeasured(table, "Preview window", "--preview-timing");
        else previewSection(table, previewTiming, underWeston, quick);
    }
    if (wanted("list")) {
        if (listBench.empty()) notMeasured(table, "The result list", "--list-bench");
        else listSection(table, listBench, quick);
    }
    if (wanted("clients")) {
        if (clientSendBench.empty()) notMeasured(table, "Sending to download clients on loopback", "--client-send-bench");
        else clientSendSection(table, clientSendBench, quick);
    }
    if (!markdown.empty()) std::ofstream(markdown) << table.markdown();
    return 0;
}
