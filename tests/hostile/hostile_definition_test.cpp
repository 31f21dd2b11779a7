// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile definitions over hostile pages, through `musha-cli sources check` as a user runs it: each ends
// at once with its one-line error (or its rows), and the child's peak memory stays small. Left unbounded,
// these ran for minutes or took gigabytes: a back-reference retried without a limit, a clean-up doubling
// the page forty times, a pattern that matches empty text giving a row per byte.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>

#include "cli_child.h"

namespace musha {
namespace {

constexpr std::size_t kPeakBound = 200u << 20;

struct HostileCheck {
    const char* name;
    std::string regex;     // written in single quotes: TOML takes it as it stands
    std::string cleanUp;   // [[clean]] tables, written before the pattern
    std::string page;
    int status;
    std::string message;   // stderr after "musha-cli: <file>", or stdout's row count line when status is 0
};

void PrintTo(const HostileCheck& c, std::ostream* os) { *os << c.name; }

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

std::string doublingSteps(int steps) {
    std::string out;
    for (int i = 0; i < steps; ++i) out += "[[clean]]\nwords = \"a\"\nby = \"aa\"\n";
    return out;
}

class HostileDefinition : public ::testing::TestWithParam<HostileCheck> {};

TEST_P(HostileDefinition, EndsWithItsOneLineAnswer) {
    const HostileCheck& c = GetParam();
    const std::string definition = hostile::tempPath(std::string(c.name) + ".toml");
    const std::string page = hostile::tempPath(std::string(c.name) + ".html");
    std::ofstream(definition) << "id = \"x\"\nname = \"x\"\n[new_search]\naddress = \"{site}/\"\n" << c.cleanUp
                              << "[pattern]\nregex = '" << c.regex << "'\n[cells]\n";
    std::ofstream(page) << c.page;

    const hostile::ChildRun run = hostile::runMushaCli({"sources", "check", definition, "--page", page});
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status == 0)
        EXPECT_NE(run.out.find("\n" + c.message + "\n"), std::string::npos) << run.out;
    else
        EXPECT_EQ(run.err, "musha-cli: " + definition + c.message + "\n");
    std::cout << "[ memory   ] " << c.name << ": peak RSS " << (run.peakRssBytes >> 10) << " KiB\n";
#ifndef MUSHA_SANITIZED
    EXPECT_LE(run.peakRssBytes, kPeakBound);
#endif
    std::remove(definition.c_str());
    std::remove(page.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileDefinition,
    ::testing::Values(
        HostileCheck{"EmptyMatch", "(x*)", "", "abc", 2,
                     ":6: pattern.regex: can match empty text: every row needs at least one character"},
        HostileCheck{"BackReference", "(?:(a)|b)+\\1$", "", repeated("ab", 50'000), 1,
                     ": pattern.regex: the pattern backtracks past its limits on this page (matching stopped "
                     "after at most 10000 ms)"},
        HostileCheck{"NestedQuantifier", "(a+)+$", "", repeated("aaaaaaaaaaaaaaaaaab\n", 5'000), 0, "0 rows"},
        HostileCheck{"CleanUpDoubling", "(a)", doublingSteps(40), repeated("a", 1024), 1,
                     ": clean[10]: the page would grow past 1056768 bytes (8 times the page received, plus 1 MiB)"},
        HostileCheck{"RowPerByte", "(a)", "", repeated("a", 600'000), 1,
                     ": pattern.regex: the pattern matches more than 500000 times on this page"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha
