// SPDX-License-Identifier: GPL-3.0-or-later
// musha-cli as a user runs it, against the six simulated sites over real HTTP.
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_runner.h"
#include "expected_rows.h"
#include "json_rows.h"
#include "sim/site_id.h"
#include "sim/site_simulator.h"
#include "text/encoding.h"

namespace musha {
namespace {

using testing::CliRun;
using testing::CliUsage;
using testing::UsageCase;
using testing::runCli;
using testing::tempPath;

// Each test gets a fresh simulator of the six sites, and SetUp writes its configuration to a
// temporary file that every run passes with --config. Tests may change a site's behaviour after
// SetUp and before they search, and the run sees the change.
class CliAgainstSites : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test uses the same path; SetUp rewrites the file each time, so one test's
        // configuration never reaches the next.
        configPath_ = tempPath("musha-cli-test-config.toml");
        std::ofstream(configPath_) << sites_.configToml();
    }

    // `keywordQuoted` goes to the shell as is, so callers quote it themselves, as with "'中文 [a]'".
    // The run must exit 0 and print JSON on stdout, and stderr is checked before the result comes
    // back. The result keeps only the cells the tests compare.
    nlohmann::json search(const std::string& keywordQuoted, int page) {
        const CliRun run = runCli("--config " + configPath_ + " search --json --page " + std::to_string(page) + " " +
                               keywordQuoted);
        EXPECT_EQ(run.status, 0) << run.err;
        nlohmann::json result = nlohmann::json::parse(run.out);
        // No live status with --json: stderr holds only one line per source that gave no rows.
        std::size_t lines = 0;
        // Each source with a count of 0 is owed one stderr line: with H31bt answering an empty
        // page and the other five giving rows, exactly one newline is expected.
        for (const auto& source : result["sources"]) lines += source["count"] == 0 ? 1 : 0;
        EXPECT_EQ(static_cast<std::size_t>(std::count(run.err.begin(), run.err.end(), '\n')), lines) << run.err;
        // A carriage return would mean a status line redrawn in place, which --json must never
        // produce.
        EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.err;
        // The four cells are compared here; sizes in bytes are tested in cli_list_test.
        for (auto& row : result["rows"])
            for (const char* key : {"size_bytes", "seeders", "leechers", "published"}) row.erase(key);
        return result;
    }

    // The rows a correct client shows, source after source (a page of 0: the source lists nothing).
    static nlohmann::json expectedRows(const std::string& keyword, const test::PerSite& pages, int hits) {
        // `pages` gives the page each source is expected to list, in source order. `hits` becomes
        // the same count for every site through everySite.
        return test::rowsAsJson(test::expectedRows(keyword, pages, test::everySite(hits)));
    }

    // Declared before configPath_ and built before SetUp runs, so configToml() already describes
    // the running simulator.
    sim::SiteSimulator sites_;
    std::string configPath_;
};

// The single quotes make the shell pass the space and brackets as one argument, and the JSON
// keyword must come back without them.
TEST_F(CliAgainstSites, WholeSearchListsEverySourceInOrder) {
    const nlohmann::json result = search("'中文 [a]'", 1);
    EXPECT_EQ(result["keyword"], "中文 [a]");
    EXPECT_EQ(result["page"], 1);
    ASSERT_EQ(result["sources"].size(), sim::kSiteCount);
    for (sim::Site id : sim::kSites) {
        // Sources are looked up by indexOf(id), so the JSON order must follow kSites.
        const auto& s = result["sources"][indexOf(id)];
        EXPECT_EQ(s["id"], std::string(sim::sourceId(id)));
        EXPECT_EQ(s["name"], gbkAsUtf8(displayName(id)));
        EXPECT_EQ(s["count"], 20);
        EXPECT_EQ(s["status"], "得到结果20条");
    }
    // Page 1 for all six sources, 20 rows each.
    EXPECT_EQ(result["rows"], expectedRows("中文 [a]", {1, 1, 1, 1, 1, 1}, 20));
}

TEST_F(CliAgainstSites, PageTurnsPageCiliThroughThePlaceholderAndRepeatResourceSea) {
    // Page 3 is passed through to the sources that page; Cili lists nothing and ResourceSea lists
    // its first page.
    const nlohmann::json result = search("abc", 3);
    EXPECT_EQ(result["page"], 3);
    EXPECT_EQ(result["sources"][indexOf(sim::Site::Cili)]["count"], 0);
    // ResourceSea is never paged: its first page again.
    EXPECT_EQ(result["rows"], expectedRows("abc", {3, 3, 0, 3, 3, 1}, 20));
    // Cili's own site gets no request while the portal gets exactly one.
    EXPECT_TRUE(sites_.requestTargets(sim::Site::Cili).empty());
    EXPECT_EQ(sites_.portalTargets().size(), 1u);
    // The page number reaches Lesou's URL unchanged as p=3.
    EXPECT_EQ(sites_.requestTargets(sim::Site::Lesou), std::vector<std::string>{"/search.php?wd=abc&p=3"});
}

// A page number is decimal whatever its leading zeros ("010" is no octal 8).
TEST_F(CliAgainstSites, PageWithLeadingZeroIsDecimal) {
    // --sources lesou limits the run to one source. "010" must parse as ten, both in the JSON and
    // in the request Lesou receives.
    const CliRun run = runCli("--config " + configPath_ + " search --json --sources lesou --page 010 abc");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["page"], 10);
    EXPECT_EQ(sites_.requestTargets(sim::Site::Lesou), std::vector<std::string>{"/search.php?wd=abc&p=10"});
}

TEST_F(CliAgainstSites, SiteAnsweringNothingReportsZeroAndTheOthersStillList) {
    // H31bt is set to 20 hits but answers an empty page, so its count is 0 and search() expects
    // one stderr line. Lesou gives 3 rows instead of 20.
    sites_.setBehaviour(sim::Site::H31bt, {.hits = 20, .empty = true});
    sites_.setBehaviour(sim::Site::Lesou, {.hits = 3});
    const nlohmann::json result = search("abc", 1);
    EXPECT_EQ(result["sources"][indexOf(sim::Site::H31bt)]["status"], "得到结果0条");
    EXPECT_EQ(result["sources"][indexOf(sim::Site::Lesou)]["count"], 3);
    // The expected rows are built by hand here: a page of 0 for H31bt and 3 hits for Lesou, with
    // page 1 and 20 hits for every other site.
    test::PerSite pages = test::everySite(1);
    pages[sim::indexOf(sim::Site::H31bt)] = 0;
    test::PerSite hits = test::everySite(20);
    hits[sim::indexOf(sim::Site::Lesou)] = 3;
    EXPECT_EQ(result["rows"], test::rowsAsJson(test::expectedRows("abc", pages, hits)));
}

TEST_F(CliAgainstSites, TableOutputNamesEverySource) {
    const CliRun run = runCli("--config " + configPath_ + " search abc");
    EXPECT_EQ(run.status, 0);
    // Output goes to a pipe, not a terminal, so the table mode writes nothing to stderr.
    EXPECT_EQ(run.err, "");  // stderr is not a terminal here: no live status
    for (sim::Site id : sim::kSites) EXPECT_NE(run.out.find(gbkAsUtf8(displayName(id))), std::string::npos);
    // 120 is six sources times 20 rows.
    EXPECT_NE(run.out.find("120 rows"), std::string::npos);
}

TEST_F(CliAgainstSites, WithoutLibcurlSaysSoAndEverySourceReportsNothing) {
    // FAKE_CURL_DIR on the loader path puts a libcurl.so.4 there ahead of the system one, and the
    // program must say it lacks a needed function.
    const CliRun run = runCli("--config " + configPath_ + " search --json abc", "LD_LIBRARY_PATH=" FAKE_CURL_DIR);

    // A missing libcurl is still exit 0: every source reports a count of 0 and no rows are listed.
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("no web access: libcurl.so.4 lacks a function musha uses"), std::string::npos) << run.err;
    const auto result = nlohmann::json::parse(run.out);
    EXPECT_TRUE(result["rows"].empty());
    for (const auto& source : result["sources"]) EXPECT_EQ(source["count"], 0) << source["id"];
}

TEST_F(CliAgainstSites, ConfigMayFollowTheSubcommand) {
    // This run bypasses search(), so stderr is not counted here; only the rows are compared.
    const CliRun run = runCli("search --json abc --config " + configPath_);
    ASSERT_EQ(run.status, 0) << run.err;
    nlohmann::json rows = nlohmann::json::parse(run.out)["rows"];
    for (auto& row : rows)  // the four cells are what this test compares
        for (const char* key : {"size_bytes", "seeders", "leechers", "published"}) row.erase(key);
    EXPECT_EQ(rows, expectedRows("abc", {1, 1, 1, 1, 1, 1}, 20));
}

// With no configuration every site is a placeholder: a newcomer is told so once, table or JSON alike.
TEST(CliNewcomer, NoSiteConfiguredIsSaidOnce) {
    // Every source must come out as a placeholder here, and the notice must appear once in both
    // output formats.
    const std::string home = tempPath("musha-empty-home");
    for (const char* format : {"", "--json "}) {
        SCOPED_TRACE(format);
        // MUSHA_CONFIG and XDG_CONFIG_HOME are set empty and HOME points at an empty folder. These
        // assignments come after runCli's own XDG_CONFIG_HOME on the command line, so the shell
        // gives them precedence.
        const CliRun run = runCli(std::string("search ") + format + "abc",
                                  "MUSHA_CONFIG= XDG_CONFIG_HOME= HOME=" + home);
        EXPECT_EQ(run.status, 0);
        const std::string notice = "no search site is configured yet";
        ASSERT_NE(run.err.find(notice), std::string::npos) << run.err;
        // find equal to rfind proves the notice appears exactly once.
        EXPECT_EQ(run.err.find(notice), run.err.rfind(notice));
        EXPECT_NE(run.err.find("see man musha, and /usr/share/doc/musha/config.example.toml"), std::string::npos);
        EXPECT_NE(run.err.find("--demo"), std::string::npos);
    }
}

TEST(CliDemo, SearchesTheSimulatorItStarts) {
    // --demo works before or after the command. No --config is given, and the demo's six sources
    // give 20 rows each.
    for (const char* arguments : {"--demo search --json abc", "search --json abc --demo"}) {
        SCOPED_TRACE(arguments);
        const CliRun run = runCli(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto result = nlohmann::json::parse(run.out);
        EXPECT_EQ(result["rows"].size(), 120u);
    }
}

// Each case must exit 2 with empty stdout and one stderr line. Cases that give no message
// (PageNegative, PageNotWhole, PageNotNumber, MissingConfig, BadConfig) check only that shape.
INSTANTIATE_TEST_SUITE_P(
    Search, CliUsage,
    ::testing::Values(UsageCase{"NoSubcommand", "", "a command is required", true},
                      UsageCase{"UnknownSubcommand", "fetch abc",
                                "unknown command 'fetch' (the commands: search, preview, thunder, sources, send, clients)"},
                      UsageCase{"MistypedSubcommand", "--demo serch abc", "unknown command 'serch' (did you mean search?)"},
                      UsageCase{"MistypedSubcommandAfterConfig", "--config x.toml Search abc",
                                "unknown command 'Search' (did you mean search?)"},
                      UsageCase{"UnknownOption", "search --bogus abc", "unexpected argument: --bogus", true},
                      UsageCase{"MissingKeyword", "search", "KEYWORD is required", true},
                      UsageCase{"PageZero", "search --page 0 abc", "--page must be a whole number of at least 1, not \"0\""},
                      UsageCase{"PageNegative", "search --page -1 abc"},
                      UsageCase{"PagePastInt", "search --page 2147483648 abc",
                                "--page must be at most 999999999, not \"2147483648\""},
                      UsageCase{"PageOneDigitTooMany", "search --page 1000000000 abc",
                                "--page must be at most 999999999, not \"1000000000\""},
                      UsageCase{"PagePast64Bits", "search --page 99999999999999999999999 abc",
                                "--page must be at most 999999999, not \"99999999999999999999999\""},
                      UsageCase{"MistypedSourcesCommand", "sources chek x", "unknown command 'sources chek' (did you mean sources check?)"},
                      UsageCase{"UnknownSourcesCommand", "--config x.toml sources show",
                                "unknown command 'sources show' (the commands: sources check, sources test)"},
                      UsageCase{"PageTwice", "search --page 2 --page 3 abc", "--page may be given once", true},
                      UsageCase{"PageNotWhole", "search --page 1.5 abc"}, UsageCase{"PageNotNumber", "search --page x abc"},
                      UsageCase{"MissingConfig", "--config /nonexistent/musha.toml search abc"},
                      UsageCase{"BadConfig", "--config /dev/null/x search abc"}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's own help names every command a user can run, the commands of sources too.
TEST(CliHelp, NamesEveryCommand) {
    // --help writes to stdout with status 0, and every command and sources subcommand must appear
    // in it.
    const CliRun run = runCli("--help");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* command : {"search", "preview", "thunder", "sources", "sources check", "sources test"})
        EXPECT_NE(run.out.find(command), std::string::npos) << command << "\n" << run.out;
    // With no arguments the usage goes to stderr, and its alternatives are each introduced with "|
    // ".
    const CliRun none = runCli("");
    for (const char* command : {"| sources [check FILE", "| test [ID...]"})
        EXPECT_NE(none.err.find(command), std::string::npos) << command << "\n" << none.err;
}

TEST(CliHelp, NamesEachValueByItsNameAlone) {
    const CliRun run = runCli("search --help");
    ASSERT_EQ(run.status, 0) << run.err;
    // The trailing space checks that each option is followed by its value name alone. "N:N" and
    // "value in" must appear nowhere.
    for (const char* option : {"--page N ", "--format FORMAT ", "--sort ORDER ", "--sources ID,ID "})
        EXPECT_NE(run.out.find(option), std::string::npos) << option << "\n" << run.out;
    EXPECT_EQ(run.out.find("N:N"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("value in"), std::string::npos) << run.out;
}

TEST(CliConfig, HostWithSchemeIsRejectedNamingFileLineAndKey) {
    const std::string path = tempPath("musha-cli-bad.toml");
    std::ofstream(path) << "[sites]\nlesou = \"http://x.example\"\n";
    const CliRun run = runCli("--config " + path + " search abc");
    // A bad configuration is bad usage: exit 2.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(path + ":2: sites.lesou"), std::string::npos) << run.err;
}

// Output that cannot be written (a closed standard output, a full device) is never a success: the
// command exits 1 with one line saying so, whatever it printed before.
struct LostOutputCase {
    const char* name;
    std::string arguments;
};

void PrintTo(const LostOutputCase& c, std::ostream* os) { *os << c.arguments; }

class CliLostOutput : public ::testing::TestWithParam<LostOutputCase> {};

// ">&-" closes stdout, and "/dev/full" makes every write fail for lack of space. Either way stderr
// must begin with the message and hold exactly one newline.
TEST_P(CliLostOutput, ExitsOneWithOneLine) {
    for (const std::string redirection : {">&-", ">/dev/full"}) {
        const CliRun run = runCli(GetParam().arguments + " " + redirection);
        EXPECT_EQ(run.status, 1) << redirection << ": " << run.err;
        EXPECT_EQ(run.err.rfind("musha-cli: cannot write standard output", 0), 0u) << redirection << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << redirection << ": " << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliLostOutput,
    ::testing::Values(LostOutputCase{"Search", "--demo search abc"}, LostOutputCase{"SearchJson", "--demo search --json abc"},
                      LostOutputCase{"Sources", "sources"},
                      LostOutputCase{"Preview", "--demo preview 乐搜 magnet:?xt=urn:btih:" + std::string(40, 'a')}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha
