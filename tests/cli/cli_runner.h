// SPDX-License-Identifier: GPL-3.0-or-later
// Running musha-cli as a user does, for the tests (tests/support/program_run.h), and the cases of bad
// usage every musha-cli test program checks.
#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "../support/program_run.h"

namespace musha::testing {

using CliRun = ProgramRun;

// Runs musha-cli with `arguments` (already shell-quoted), and `environment` ("NAME=value ...", quoted
// too) set for the child alone: this process's environment is never touched, since other threads read it.
// XDG_CONFIG_HOME names an empty folder unless `environment` sets it, so that source definitions of the
// developer's own (~/.config/musha/sources) never reach a test.
inline CliRun runCli(const std::string& arguments, const std::string& environment = "") {
    const std::string noUserFiles = "XDG_CONFIG_HOME=" + tempPath("no-user-config");
    return runProgram(noUserFiles + " " + environment + " " + std::string(MUSHA_CLI) + " " + arguments);
}

// Bad usage: exit status 2, nothing on stdout, one line on stderr. Each test program instantiates it
// with its own cases. A case that gives `said` checks the line too: "musha-cli: " + said, then the
// command's usage in parentheses when `usage` (a command line of the wrong shape), else nothing.
struct UsageCase {
    const char* name;
    std::string arguments;
    std::string said = {};
    bool usage = false;
};

inline void PrintTo(const UsageCase& c, std::ostream* os) { *os << '"' << c.arguments << '"'; }

class CliUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, ExitsTwoWithOneLineOnStderr) {
    const CliRun run = runCli(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    if (GetParam().said.empty()) return;
    const std::string line = "musha-cli: " + GetParam().said;
    if (GetParam().usage) {
        EXPECT_EQ(run.err.rfind(line + " (usage: musha-cli ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - 2), ")\n") << run.err;
    } else {
        EXPECT_EQ(run.err, line + "\n");
    }
}

}  // namespace musha::testing
