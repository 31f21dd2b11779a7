// Running musha-cli as a user does, for the tests: a subprocess with stdin closed, its output and exit
// status collected. Files are named per test process, since ctest runs test processes side by side.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace musha::testing {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// A path in the temporary folder that no other test process uses.
inline std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
}

// Runs musha-cli with `arguments` (already shell-quoted), and `environment` ("NAME=value ...", quoted
// too) set for the child alone: this process's environment is never touched, since other threads read it.
inline CliRun runCli(const std::string& arguments, const std::string& environment = "") {
    const std::string errFile = tempPath("musha-cli-stderr.txt");
    const std::string commandLine =
        environment + " " + std::string(MUSHA_CLI) + " " + arguments + " </dev/null 2>" + errFile;
    CliRun run;
    FILE* pipe = popen(commandLine.c_str(), "r");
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

// Bad usage: exit status 2, nothing on stdout, one line on stderr. Each test program instantiates it
// with its own cases.
struct UsageCase {
    const char* name;
    std::string arguments;
};

inline void PrintTo(const UsageCase& c, std::ostream* os) { *os << '"' << c.arguments << '"'; }

class CliUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, ExitsTwoWithOneLineOnStderr) {
    const CliRun run = runCli(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

}  // namespace musha::testing
