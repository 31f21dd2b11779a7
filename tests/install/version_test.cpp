// --version of the programs, run as a user runs them: one line with the version that project() sets, on
// stdout, exit status 0, with no display (musha answers before it opens one) and without reading the
// configuration (MUSHA_CONFIG names a file that does not exist, which would otherwise be an error).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "musha_version.h"

namespace musha {
namespace {

struct Run {
    int status = -1;
    std::string out;
    std::string err;
};

Run runWithoutDisplay(const std::string& commandLine) {
    const std::string errFile = ::testing::TempDir() + std::to_string(getpid()) + "-version-stderr.txt";
    const std::string full = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM MUSHA_CONFIG=/nonexistent/musha.toml " +
                             commandLine + " </dev/null 2>" + errFile;
    Run run;
    FILE* pipe = popen(full.c_str(), "r");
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

struct VersionCase {
    const char* name;
    std::string commandLine;
    std::string expected;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << '"' << c.commandLine << '"'; }

class ProgramVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ProgramVersion, PrintsTheProjectVersionWithNoDisplay) {
    const Run run = runWithoutDisplay(GetParam().commandLine);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, GetParam().expected);
    EXPECT_EQ(run.err, "");
}

const std::string kCli = MUSHA_CLI;

INSTANTIATE_TEST_SUITE_P(
    Cli, ProgramVersion,
    ::testing::Values(VersionCase{"Alone", kCli + " --version", "musha-cli " + std::string(kVersion) + "\n"},
                      // No subcommand is needed, and the other options are not acted on.
                      VersionCase{"WithDemo", kCli + " --demo --version", "musha-cli " + std::string(kVersion) + "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

#ifdef MUSHA_PROGRAM
const std::string kProgram = MUSHA_PROGRAM;

INSTANTIATE_TEST_SUITE_P(
    Desktop, ProgramVersion,
    ::testing::Values(VersionCase{"Long", kProgram + " --version", "musha " + std::string(kVersion) + "\n"},
                      VersionCase{"Short", kProgram + " -v", "musha " + std::string(kVersion) + "\n"},
                      VersionCase{"AfterDemo", kProgram + " --demo --version", "musha " + std::string(kVersion) + "\n"}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

}  // namespace
}  // namespace musha
