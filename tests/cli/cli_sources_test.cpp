// SPDX-License-Identifier: GPL-3.0-or-later
// musha-cli sources and sources check, run as a user runs them: the list of the six built-in sources, a
// definition checked and run over a saved page offline, and a bad definition refused.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "cli_runner.h"

namespace musha {
namespace {

using testing::CliUsage;
using testing::runCli;

const std::string kFixtures = std::string(MUSHA_SOURCE_DIR) + "/tests/cli/fixtures/";

TEST(CliSources, ListsTheSixBuiltInSourcesWithTheConfiguredHosts) {
    const std::string config = testing::tempPath("sources-config.toml");
    { std::ofstream(config) << "[sites]\nlesou = \"127.0.0.1:8081\"\n"; }
    const auto run = runCli("--config " + config + " sources");
    std::remove(config.c_str());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "id\tname\thost\torigin\tenabled\n"
              "octopus\t章鱼\toctopus.musha.invalid\tbuilt in\tyes\n"
              "h31bt\th31bt\th31bt.musha.invalid\tbuilt in\tyes\n"
              "cili\t磁力\tcili.musha.invalid\tbuilt in\tyes\n"
              "lesou\t乐搜\t127.0.0.1:8081\tbuilt in\tyes\n"
              "btfactory\tbt工厂\tbtfactory.musha.invalid\tbuilt in\tyes\n"
              "resourcesea\t资源海\tresourcesea.musha.invalid\tbuilt in\tyes\n");
}

TEST(CliSources, CheckRunsTheDefinitionOverASavedPageOffline) {
    const auto run = runCli("sources check " + kFixtures + "shelf.toml --page " + kFixtures +
                            "shelf-page.html --keyword '中 x'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "shelf\t书架\t3 groups\n"
              "new search\tGET http://shelf.test:8080/find?q=%E4%B8%AD%20x&n=1\n"  // as sent: the blank as %20
              "page turn\tGET http://shelf.test:8080/find?q=%E4%B8%AD%20x&n=2\n"
              "2 rows\n"
              "Foo bar\t1.5 GB\tmagnet:?xt=urn:btih:aa11\n"
              "中文\t700 MB\tmagnet:?xt=urn:btih:bb22\n");
}

TEST(CliSources, CheckRefusesABadDefinitionWithItsLine) {
    const std::string bad = testing::tempPath("bad-source.toml");
    { std::ofstream(bad) << "id = \"x\"\nname = \"x\"\n[new_search]\naddress = \"{site}/\"\n[pattern]\nregex = \"(a\"\n[cells]\n"; }
    const auto run = runCli("sources check " + bad);
    std::remove(bad.c_str());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "musha-cli: " + bad + ":6: pattern.regex: PCRE2 rejects it at offset 2: missing closing parenthesis\n");
}

// A definition or saved page that is no regular file is refused at once: a FIFO would block the reading, and
// /dev/zero never ends.
TEST(CliSources, CheckRefusesWhatIsNoRegularFile) {
    const std::string fifo = testing::tempPath("fifo-source.toml");
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto definition = runCli("sources check " + fifo);
    std::remove(fifo.c_str());
    EXPECT_EQ(definition.status, 1);
    EXPECT_EQ(definition.err, "musha-cli: " + fifo + ": is a FIFO, not a regular file\n");

    const auto page = runCli("sources check " + kFixtures + "shelf.toml --page /dev/zero");
    EXPECT_EQ(page.status, 1);
    EXPECT_EQ(page.err, "musha-cli: /dev/zero: is a character device, not a regular file\n");

    const auto missing = runCli("sources check " + kFixtures + "no-such.toml");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "musha-cli: " + kFixtures + "no-such.toml: cannot read the definition: No such file or directory\n");
}

// A saved page that gives no row: check says how big it was, where the pattern's fixed start first
// stands in it (or that it stands nowhere), and when the page is not in the definition's decoding.
struct NoRowCase {
    const char* name;
    std::string page;
    std::string said;  // what follows the three lines of the definition
};

void PrintTo(const NoRowCase& c, std::ostream* os) { *os << c.name; }

class CliSourcesCheckNoRow : public ::testing::TestWithParam<NoRowCase> {};

TEST_P(CliSourcesCheckNoRow, SaysWhereThePatternWouldStart) {
    const std::string page = testing::tempPath(std::string("no-row-") + GetParam().name + ".html");
    { std::ofstream(page) << GetParam().page; }
    const auto run = runCli("sources check " + kFixtures + "shelf.toml --page " + page);
    std::remove(page.c_str());
    EXPECT_EQ(run.status, 0) << run.err;
    const std::size_t after = run.out.find("&n=2\n");
    ASSERT_NE(after, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(after + 5), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliSourcesCheckNoRow,
    ::testing::Values(
        NoRowCase{"MarkupChanged", "<ul>\n<li class=\"hit\">x</li>\n</ul>\n",
                  "0 rows\npage: 34 bytes read, 34 after decoding and clean-up; the pattern's fixed start "
                  "\"<li data-hash=\"\" stands nowhere in it: the markup may have changed\n"},
        NoRowCase{"StartFoundRestNot", "<ul>\n<LI Data-Hash=\"aa\">x</li>\n</ul>\n",
                  "0 rows\npage: 37 bytes read, 37 after decoding and clean-up; the pattern's fixed start "
                  "\"<li data-hash=\"\" first stands at byte 5 (line 2): the pattern fails after it\n"},
        NoRowCase{"NotInItsDecoding", "<ul>\xFF\xFE</ul>\n",
                  "page: not valid GBK from byte 4: check decoding\n0 rows\npage: 12 bytes read, 12 after "
                  "decoding and clean-up; the pattern's fixed start \"<li data-hash=\"\" stands nowhere in it: "
                  "the markup may have changed\n"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Sources, CliUsage,
                         ::testing::Values(testing::UsageCase{"CheckWithoutFile", "sources check"},
                                           testing::UsageCase{"CheckWithUnknownOption", "sources check x.toml --pages y"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha
