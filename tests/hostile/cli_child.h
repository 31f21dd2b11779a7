// SPDX-License-Identifier: GPL-3.0-or-later
// musha-cli run as a child process of a test (through runProgram, program_run.h), with the peak memory
// the child used.
//
//   ChildRun run = runMushaCli({"--config", path, "search", "--json", "abc"});
//   run.status;        // exit status, -1 when it did not exit normally
//   run.peakRssBytes;  // ru_maxrss of musha-cli, from wait4 in rss-probe (see rss_probe.cpp)
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "program_run.h"

namespace musha::hostile {

struct ChildRun {
    int status = -1;
    std::string out;
    std::string err;
    std::size_t peakRssBytes = 0;
};

ChildRun runMushaCli(const std::vector<std::string>& arguments);

// A file name in the temporary folder for this test process alone (program_run.h).
using testing::tempPath;

}  // namespace musha::hostile
