// SPDX-License-Identifier: GPL-3.0-or-later
// Running a program as a user does, for the tests: a shell command line with stdin closed, its output and
// exit status collected. Files are named per test process, since ctest runs test processes side by side.
//
//   const ProgramRun run = runProgram("'" + program + "' --version");
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace musha::testing {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when the program did not exit by itself
    std::string out;
    std::string err;
};

// A path in the temporary folder that no other test process uses.
inline std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
}

// `text` as one word of a shell command line, whatever it holds.
inline std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs `commandLine` (already shell-quoted) through the shell.
inline ProgramRun runProgram(const std::string& commandLine) {
    const std::string errFile = tempPath("program-stderr.txt");
    ProgramRun run;
    FILE* pipe = popen((commandLine + " </dev/null 2>" + errFile).c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    std::remove(errFile.c_str());
    return run;
}

}  // namespace musha::testing
