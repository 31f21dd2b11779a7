// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_figures.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

#include "sim/hit_generator.h"
#include "sim/site_pages.h"
#include "sim/site_simulator.h"

extern char** environ;

namespace musha::report {

namespace {

constexpr const char* kCliKeyword = "abc";

struct Run {
    double wallMs;
    long peakKib;
};

// One musha-cli run, its output thrown away; wall time and the child's own peak resident memory. The
// peak comes from GNU time: a child spawned straight from this (large) process would count this
// process's memory in its own peak, since the two share memory until the child starts its program.
Run runCli(const std::string& cliPath, const std::string& configPath) {
    const std::string peakFile = "/tmp/musha-report-peak-" + std::to_string(getpid());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const char* args[] = {"/usr/bin/time", "-f", "%M", "-o", peakFile.c_str(), cliPath.c_str(), "--config",
                          configPath.c_str(), "search", "--json", kCliKeyword, nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Run run{0, 0};
    if (posix_spawn(&pid, args[0], &actions, nullptr, const_cast<char**>(args), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::ifstream(peakFile) >> run.peakKib;
        std::remove(peakFile.c_str());
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

}  // namespace

CliFigure measureCliSearch(const std::string& cliPath, int hits, int runs) {
    sim::SiteSimulator sites;
    CliFigure figure;
    figure.hitsPerSite = hits;
    int delay = 100;
    for (sim::Site id : sim::kSites) {
        sites.setBehaviour(id, {.hits = hits, .delay = std::chrono::milliseconds(delay)});
        figure.slowestDelayMs = delay;
        delay += 160;
        // What the site sends for this search: its first page, rendered as the simulator renders it.
        const std::string host = sites.host(id);
        figure.bytesReceived +=
            sim::renderSearchPage(id, {host, kCliKeyword, 1}, sim::generateHits(id, kCliKeyword, 1, hits)).size();
    }
    const std::string configPath = "/tmp/musha-report-" + std::to_string(getpid()) + ".toml";
    std::ofstream(configPath) << sites.configToml();

    std::vector<double> walls;
    runCli(cliPath, configPath);  // warm the file cache
    for (int run = 0; run < runs; ++run) {
        const Run result = runCli(cliPath, configPath);
        walls.push_back(result.wallMs);
        figure.peakKib = std::max(figure.peakKib, result.peakKib);
    }
    std::remove(configPath.c_str());
    std::sort(walls.begin(), walls.end());
    figure.wallMs = walls[walls.size() / 2];
    return figure;
}

}  // namespace musha::report
