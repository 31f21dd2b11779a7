// SPDX-License-Identifier: GPL-3.0-or-later
// What this process holds right now, read from /proc/self: its threads, its open file descriptors and its
// resident memory. For tests that bound what a program keeps and for benchmarks that print it.
//
//   const ProcessFigures before = currentProcessFigures();
//   ... start work ...
//   EXPECT_LT(currentProcessFigures().threads, before.threads + 50);
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace musha::testing {

struct ProcessFigures {
    std::size_t threads = 0;
    std::size_t descriptors = 0;
    std::size_t residentKib = 0;
};

inline ProcessFigures currentProcessFigures() {
    namespace fs = std::filesystem;
    ProcessFigures figures;
    std::error_code error;
    figures.threads = static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/task", error), fs::directory_iterator()));
    figures.descriptors = static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd", error), fs::directory_iterator()));
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) figures.residentKib = std::stoul(line.substr(6));
    return figures;
}

}  // namespace musha::testing
