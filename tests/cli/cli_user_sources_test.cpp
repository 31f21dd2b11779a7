// SPDX-License-Identifier: GPL-3.0-or-later
// musha-cli with a user's own source definitions, against the simulator over real HTTP: a definition that
// fixes a site whose markup changed, a seventh site added after the six, and a bad definition refused.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_runner.h"
#include "sim/search_request.h"
#include "sim/site_simulator.h"
#include "text/encoding.h"

namespace musha {
namespace {

using testing::CliRun;
using testing::CliUsage;
using testing::UsageCase;
using testing::runCli;
using testing::tempPath;

const std::string kFixtures = MUSHA_SOURCE_DIR "/tests/fixtures/sources/";

class CliUserSources : public ::testing::Test {
protected:
    CliUserSources() {
        std::filesystem::remove_all(xdg_);
        std::filesystem::create_directories(folder_);
        sites_.setBehaviour(sim::Site::Lesou, {.redesigned = true});
    }
    ~CliUserSources() override { std::filesystem::remove_all(xdg_); }

    void addDefinition(const std::string& fixture) {
        std::filesystem::copy_file(kFixtures + fixture, folder_ + "/" + std::filesystem::path(fixture).filename().string());
    }

    // `search --json OPTIONS abc` with the simulator's configuration plus `extraSites` under [sites], and this
    // test's folder as XDG_CONFIG_HOME.
    CliRun search(const std::string& extraSites = "", const std::string& options = "") const {
        std::string toml = sites_.configToml();
        toml.replace(toml.find("[sites]\n"), 8, "[sites]\n" + extraSites);
        std::ofstream(config_) << toml;
        return runCli("--config " + config_ + " search --json " + options + " abc", "XDG_CONFIG_HOME=" + xdg_);
    }

    // The rows of one source in the output, with their four cells.
    static nlohmann::json rowsOf(const nlohmann::json& result, const std::string& sourceUtf8) {
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& row : result["rows"])
            if (row["source"] == sourceUtf8)
                rows.push_back({row["title"], row["size"], row["address"]});
        return rows;
    }

    static nlohmann::json expected(sim::Site id) {
        nlohmann::json rows = nlohmann::json::array();
        for (const sim::SimHit& hit : sim::SiteSimulator::expectedHits(id, "abc", 1, 20))
            rows.push_back({hit.title, hit.size, hit.link});
        return rows;
    }

    sim::SiteSimulator sites_;
    const std::string xdg_ = tempPath("user-sources-xdg");
    const std::string folder_ = xdg_ + "/musha/sources";
    const std::string config_ = tempPath("user-sources-config.toml");
};

TEST_F(CliUserSources, AUserDefinitionFindsEveryHitWhereTheBuiltInFindsNone) {
    const CliRun before = search();
    ASSERT_EQ(before.status, 0) << before.err;
    EXPECT_EQ(rowsOf(nlohmann::json::parse(before.out), "乐搜"), nlohmann::json::array());

    addDefinition("user/lesou.toml");
    const CliRun after = search();
    ASSERT_EQ(after.status, 0) << after.err;
    const nlohmann::json result = nlohmann::json::parse(after.out);
    EXPECT_EQ(rowsOf(result, "乐搜"), expected(sim::Site::Lesou));
    EXPECT_EQ(result["rows"].size(), 6u * 20u);
}

TEST_F(CliUserSources, ASeventhSourceIsSearchedListedAndCollatedAfterTheSix) {
    addDefinition("added/tabula.toml");
    const CliRun run = search("tabula = \"" + sites_.addedSiteHost() + "\"\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    ASSERT_EQ(result["sources"].size(), sim::kSiteCount + 1);
    EXPECT_EQ(result["sources"][0]["id"], "octopus");
    nlohmann::json added = result["sources"][6];
    for (const char* key : {"outcome", "error", "ms"}) added.erase(key);  // how it ended: cli_outcome_test
    EXPECT_EQ(added, nlohmann::json({{"id", "tabula"}, {"name", "表格"}, {"status", "得到结果20条"}, {"count", 20}}));
    // Its rows come last, exactly as the site lists them.
    const nlohmann::json& rows = result["rows"];
    ASSERT_EQ(rows.size(), 6u * 20u);  // the five HTML sites and ResourceSea, Lesou's built-in finding none
    nlohmann::json last = nlohmann::json::array();
    for (std::size_t i = rows.size() - 20; i < rows.size(); ++i) last.push_back({rows[i]["title"], rows[i]["size"], rows[i]["address"]});
    EXPECT_EQ(last, expected(sim::kAddedSite));
    EXPECT_EQ(rows.back()["source"], "表格");
    EXPECT_EQ(sites_.addedSiteTargets(), std::vector<std::string>{"/find?q=abc&page=1"});

    // --sources names it like the six.
    const CliRun only = search("tabula = \"" + sites_.addedSiteHost() + "\"\n", "--sources 表格,Octopus");
    ASSERT_EQ(only.status, 0) << only.err;
    const nlohmann::json asked = nlohmann::json::parse(only.out);
    EXPECT_EQ(asked["rows"].size(), 40u);
    ASSERT_EQ(asked["sources"].size(), 2u);  // only the sources asked are listed
    EXPECT_EQ(asked["sources"][0]["id"], "octopus");
    EXPECT_EQ(asked["sources"][1]["id"], "tabula");
    EXPECT_EQ(asked["sources"][1]["count"], 20);
}

TEST_F(CliUserSources, ASourceTurnedOffIsNeitherAskedNorListed) {
    std::ofstream(config_) << sites_.configToml() << "\n[sources]\ndisabled = [\"cili\"]\n";
    const CliRun run = runCli("--config " + config_ + " search --json abc", "XDG_CONFIG_HOME=" + xdg_);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    ASSERT_EQ(result["sources"].size(), sim::kSiteCount - 1);
    for (const auto& source : result["sources"]) EXPECT_NE(source["id"], "cili");
    EXPECT_EQ(rowsOf(result, "磁力"), nlohmann::json::array());
    EXPECT_TRUE(sites_.requestTargets(sim::Site::Cili).empty());
}

// A definition whose clean-up would grow the page without end: its source fails with one line on stderr,
// and the other sources are listed as ever.
TEST_F(CliUserSources, ASourcePastItsBoundsFailsWithOneLineAndSpoilsNoOther) {
    std::ifstream in(kFixtures + "user/lesou.toml");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int step = 0; step < 40; ++step) text += "\n[[clean]]\nwords = \"a\"\nby = \"aa\"\n";
    std::ofstream(folder_ + "/lesou.toml") << text;
    const CliRun run = search();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.starts_with("musha-cli: 乐搜: clean[")) << run.err;
    EXPECT_NE(run.err.find("the page would grow past"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    EXPECT_EQ(result["sources"][3]["count"], 0);
    EXPECT_EQ(rowsOf(result, "乐搜"), nlohmann::json::array());
    EXPECT_EQ(rowsOf(result, "bt工厂"), expected(sim::Site::BtFactory));
}

TEST_F(CliUserSources, ABadDefinitionRefusesToStartWithItsFileAndLine) {
    std::ofstream(folder_ + "/broken.toml") << "id = \"broken\"\nname = \"x\"\nhost = 7\n";
    const CliRun run = search();
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "musha-cli: " + folder_ + "/broken.toml:3: host: must be a string\n");
}

// A definition whose preview steps double a value forty times: the preview stops at its ceiling with one
// line naming the step, and exit status 1, where it once took gigabytes and aborted.
TEST_F(CliUserSources, APreviewThatGrowsPastItsCeilingFailsInOneLine) {
    std::ifstream fixture(kFixtures + "user/lesou.toml");
    std::string definition((std::istreambuf_iterator<char>(fixture)), std::istreambuf_iterator<char>());
    definition += "\n[preview]\ndetail = \"{site}/Show.php?m={id}\"\n[[preview.step]]\ntext = \"0123456789abcdef\"\n";
    for (int i = 0; i < 40; ++i) definition += "[[preview.step]]\ntext = \"{out}{out}\"\n";
    std::ofstream(folder_ + "/lesou.toml") << definition;
    std::ofstream(config_) << sites_.configToml();

    const CliRun run = runCli("--config " + config_ + " preview 乐搜 magnet:?xt=urn:btih:" + std::string(40, 'a'),
                              "XDG_CONFIG_HOME=" + xdg_);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("musha-cli: preview.step[")) << run.err;
    EXPECT_TRUE(run.err.ends_with("]: the values would grow past 16 MiB plus twice the detail page\n")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// A site that takes its keyword in GBK: the definition says so, the site reads the bytes it receives as
// GBK and lists the hits of what they say, so every title carries the keyword exactly when every byte
// arrived as it should.
TEST_F(CliUserSources, AGbkKeywordIsSentByteForByte) {
    std::ifstream in(kFixtures + "added/tabula.toml");
    std::string text{std::istreambuf_iterator<char>(in), {}};
    text.insert(text.find("\n[new_search]"), "\nkeyword_encoding = \"gbk\"\nkeyword_blank = \"+\"");
    for (std::size_t at = text.find("{site}/find"); at != std::string::npos; at = text.find("{site}/find", at + 1))
        text.replace(at, 11, "{site}/gbk/find");
    std::ofstream(folder_ + "/tabula.toml") << text;
    std::string toml = sites_.configToml();
    toml.replace(toml.find("[sites]\n"), 8, "[sites]\ntabula = \"" + sites_.addedSiteHost() + "\"\n");
    std::ofstream(config_) << toml;

    const CliRun run = runCli("--config " + config_ + " search --json --sources tabula '中文 a+b'", "XDG_CONFIG_HOME=" + xdg_);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(sites_.addedSiteTargets(), std::vector<std::string>{"/gbk/find?q=%D6%D0%CE%C4+a%2Bb&page=1"});
    nlohmann::json expectedRows = nlohmann::json::array();
    for (const sim::SimHit& hit : sim::SiteSimulator::expectedHits(sim::kAddedSite, "中文 a+b", 1, 20))
        expectedRows.push_back({hit.title, hit.size, hit.link});
    EXPECT_EQ(rowsOf(nlohmann::json::parse(run.out), "表格"), expectedRows);
}

// Source names are checked once the configuration, with any sources of the user's, is read: still bad
// usage, said in one line.
INSTANTIATE_TEST_SUITE_P(
    SourceNames, CliUsage,
    ::testing::Values(UsageCase{"PreviewOfNoSource", "preview nowhere 'magnet:?xt=urn:btih:aa'"},
                      UsageCase{"PreviewOfASourceWithout", "preview 资源海 12345678"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha
