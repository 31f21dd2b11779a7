// SPDX-License-Identifier: GPL-3.0-or-later
// --version and --help of the programs, run as a user runs them: --version prints one line with the
// version that project() sets, --help the options and the licence, both on stdout with exit status 0, with
// no display (musha answers before it opens one) and without reading the configuration (MUSHA_CONFIG names
// a file that does not exist, which would otherwise be an error).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "musha_version.h"
#include "program_run.h"

namespace musha {
namespace {

using testing::ProgramRun;

ProgramRun runWithoutDisplay(const std::string& commandLine) {
    return testing::runProgram("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM MUSHA_CONFIG=/nonexistent/musha.toml " +
                               commandLine);
}

struct VersionCase {
    const char* name;
    std::string commandLine;
    std::string expected;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << '"' << c.commandLine << '"'; }

class ProgramVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ProgramVersion, PrintsTheProjectVersionWithNoDisplay) {
    const ProgramRun run = runWithoutDisplay(GetParam().commandLine);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, GetParam().expected);
    EXPECT_EQ(run.err, "");
}

const std::string kCli = MUSHA_CLI;
const std::string kSites = MUSHA_SITES;

INSTANTIATE_TEST_SUITE_P(
    Cli, ProgramVersion,
    ::testing::Values(VersionCase{"Alone", kCli + " --version", "musha-cli " + std::string(kVersion) + "\n"},
                      // No subcommand is needed, and the other options are not acted on.
                      VersionCase{"WithDemo", kCli + " --demo --version", "musha-cli " + std::string(kVersion) + "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The simulator answers without starting a site.
INSTANTIATE_TEST_SUITE_P(
    Sites, ProgramVersion,
    ::testing::Values(VersionCase{"Alone", kSites + " --version", "musha-sites " + std::string(kVersion) + "\n"},
                      VersionCase{"WithHits", kSites + " --hits 5 --version", "musha-sites " + std::string(kVersion) + "\n"}),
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

#ifdef MUSHA_PREVIEW
// musha-preview run by hand: no channel from musha on file descriptor 3 (none, or a file that is no
// socket) ends it with exit status 2 and one line, before it opens any window.
class PreviewByHand : public ::testing::TestWithParam<const char*> {};

TEST_P(PreviewByHand, EndsWithStatusTwoBeforeAnyWindow) {
    const ProgramRun run = runWithoutDisplay(std::string(MUSHA_PREVIEW) + GetParam());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "musha-preview: started by musha only (no channel on file descriptor 3)\n");
}

INSTANTIATE_TEST_SUITE_P(Channel, PreviewByHand, ::testing::Values("", " 3</dev/null", " --allow-images 3<&-"));
#endif

struct HelpCase {
    const char* name;
    std::string commandLine;
};

void PrintTo(const HelpCase& c, std::ostream* os) { *os << '"' << c.commandLine << '"'; }

class ProgramHelp : public ::testing::TestWithParam<HelpCase> {};

TEST_P(ProgramHelp, NamesTheOptionsAndTheLicenceWithNoDisplay) {
    const ProgramRun run = runWithoutDisplay(GetParam().commandLine);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("--version"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(std::string(kLicence) + "\n"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    CliAndSites, ProgramHelp, ::testing::Values(HelpCase{"Cli", kCli + " --help"}, HelpCase{"Sites", kSites + " --help"}),
    [](const auto& info) { return std::string(info.param.name); });

#ifdef MUSHA_PROGRAM
INSTANTIATE_TEST_SUITE_P(
    Desktop, ProgramHelp,
    ::testing::Values(HelpCase{"Long", kProgram + " --help"}, HelpCase{"Short", kProgram + " -h"},
                      // An option that only the window system's application knows does not stand in the way.
                      HelpCase{"BesideAQtOption", kProgram + " -platform offscreen --help"}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

}  // namespace
}  // namespace musha
