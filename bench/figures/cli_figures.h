// SPDX-License-Identifier: GPL-3.0-or-later
// The search section of the benchmark report: musha-cli against the simulator with a different delay per
// site, its wall time over the slowest delay, and its peak memory against the bytes it received.
#pragma once

#include <string>

namespace musha::report {

struct CliFigure {
    int hitsPerSite = 0;
    double wallMs = 0;         // median over the runs
    double slowestDelayMs = 0;
    long peakKib = 0;          // the largest peak resident memory of the runs
    std::size_t bytesReceived = 0;  // the six answers' bodies
};

// Runs `musha-cli --config ... search --json KEYWORD` `runs` times against six simulated sites answering
// after 100, 260, 420, 580, 740 and 900 ms with `hits` hits each.
CliFigure measureCliSearch(const std::string& cliPath, int hits, int runs);

}  // namespace musha::report
