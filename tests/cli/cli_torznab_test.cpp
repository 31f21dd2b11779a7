// SPDX-License-Identifier: GPL-3.0-or-later
// musha-cli with two Torznab endpoints beside the six sites, over real HTTP against the simulators: rows
// from every indexer under its endpoint's name, paging by offset, the merge with a site's row of the same
// torrent, an endpoint's error as that source's failure, and the API key never shown.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "sim/site_simulator.h"
#include "sim/torznab_sites.h"

namespace musha {
namespace {

using testing::CliRun;
using testing::runCli;
using testing::tempPath;

// The cases of bad usage are the other programs' to check.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CliUsage);

const std::string kKey(sim::kTorznabSimKey);

class CliTorznab : public ::testing::Test {
protected:
    ~CliTorznab() override { std::filesystem::remove(config_); }

    // Writes the configuration of both simulators (the key replaced by `key`), readable by its owner alone
    // unless `mode` says otherwise.
    void configure(const std::string& key = kKey, mode_t mode = 0600) const {
        std::string toml = sites_.configToml() + "\n" + torznab_.configToml();
        for (std::size_t at = toml.find(kKey); at != std::string::npos; at = toml.find(kKey, at + key.size()))
            toml.replace(at, kKey.size(), key);
        std::ofstream(config_) << toml;
        ::chmod(config_.c_str(), mode);
    }

    // Adds the Prowlarr-shaped endpoint's indexer 2, which gives at most 50 items an answer, as
    // [torznab.beta] (with the key `key`).
    void addBeta(const std::string& key = kKey) const {
        std::ofstream(config_, std::ios::app) << "\n[torznab.beta]\nurl = \"" << torznab_.prowlarrUrl(2)
                                              << "\"\napikey = \"" << key << "\"\n";
    }

    CliRun cli(const std::string& arguments) const { return runCli("--config " + config_ + " " + arguments); }

    // The number of rows in a search's JSON output, per source cell.
    static std::map<std::string, int> rowsPerSource(const CliRun& run) {
        std::map<std::string, int> counts;
        const nlohmann::json result = nlohmann::json::parse(run.out);
        for (const auto& row : result["rows"]) ++counts[row["source"].get<std::string>()];
        return counts;
    }

    sim::SiteSimulator sites_;
    sim::TorznabSites torznab_;
    const std::string config_ = tempPath("torznab-config.toml");
};

TEST_F(CliTorznab, EveryIndexerRowsUnderItsEndpointsNamePageByPage) {
    configure();
    struct Page {
        int page;
        std::string offset;
        std::map<std::string, int> rows;  // per source cell: the items of the page, indexers in turn
    };
    for (const Page& p : {Page{1, "0", {{"Jackett: Alpha", 34}, {"Jackett: Beta", 33}, {"Jackett: Gamma", 33}, {"Prowlarr: Alpha", 100}}},
                          Page{2, "100", {{"Jackett: Alpha", 6}, {"Jackett: Beta", 7}, {"Jackett: Gamma", 7}, {"Prowlarr: Alpha", 20}}}}) {
        const CliRun run = cli("search --json --sources torznab-jackett,torznab-prowlarr --page " +
                               std::to_string(p.page) + " abc");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(rowsPerSource(run), p.rows) << "page " << p.page;
        const std::string query = "t=search&q=abc&limit=100&offset=" + p.offset + "&apikey={key}";
        EXPECT_EQ(torznab_.targets(sim::TorznabSites::Jackett).back(),
                  "/api/v2.0/indexers/all/results/torznab/api?" + query);
        EXPECT_EQ(torznab_.targets(sim::TorznabSites::Prowlarr).back(), "/1/api?" + query);
    }

    // The cells of the first items: the magnet where one is given, else the link.
    const CliRun first = cli("search --json --sources torznab-jackett abc");
    const nlohmann::json rows = nlohmann::json::parse(first.out)["rows"];
    for (int number : {1, 2}) {
        const sim::TorznabItemExpected item = sim::TorznabSites::expectedItem("abc", number);
        const auto& row = rows[number - 1];
        EXPECT_EQ(row["title"], item.title);
        EXPECT_EQ(row["source"], "Jackett: " + item.indexer);
        const std::string address = row["address"];
        EXPECT_EQ(address.starts_with("magnet:?xt=urn:btih:" + item.hash), item.magnet) << address;
    }
}

TEST_F(CliTorznab, AnEndpointThatGivesFiftyRowsIsAskedFiftyAPageWithoutGapOrRepeat) {
    configure();
    addBeta();
    for (const int page : {1, 2}) {
        const CliRun run = cli("search --json --sources torznab-beta --page " + std::to_string(page) + " abc");
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> titles, expected;
        const nlohmann::json result = nlohmann::json::parse(run.out);
        for (const auto& row : result["rows"]) titles.push_back(row["title"]);
        for (int number = (page - 1) * 50 + 1; number <= page * 50; ++number)
            expected.push_back(sim::TorznabSites::expectedItem("abc", number).title);
        EXPECT_EQ(titles, expected) << "page " << page;
        // Each run is a process of its own: its first search asks the capabilities first.
        const std::vector<std::string> targets = torznab_.targets(sim::TorznabSites::Prowlarr);
        ASSERT_GE(targets.size(), 2u);
        EXPECT_EQ(targets[targets.size() - 2], "/2/api?t=caps&apikey={key}");
        EXPECT_EQ(targets.back(), "/2/api?t=search&q=abc&limit=50&offset=" + std::to_string((page - 1) * 50) + "&apikey={key}");
        EXPECT_EQ(run.out.find(kKey), std::string::npos);
        EXPECT_EQ(run.err.find(kKey), std::string::npos);
    }
}

const std::string kKeyHint =
    "the endpoint refused the API key: check the key (apikey of its [torznab.NAME] in config.toml) against the one "
    "the endpoint's settings show\n";

TEST_F(CliTorznab, SourcesTestSaysWhatEachEndpointAllowsARequest) {
    struct Case {
        std::string key;
        int status;
        std::vector<std::string> lines;  // each found whole in the output
    };
    const std::string beta = "\tGET http://127.0.0.1:" + torznab_.prowlarrUrl(2).substr(17) + "?t=search&q=abc&limit=";
    for (const Case& c :
         {Case{kKey, 0, {"\ntorznab-jackett\trows\t100\t", "\n  caps: 100 rows a request\n",
                         "\ntorznab-beta\trows\t50\t", beta + "50&offset=0&apikey=\xE2\x80\xA6\n  caps: 50 rows a request\n"}},
          // Jackett's way (error 100 with status 200) and Prowlarr's (status 401) are both told as the key.
          Case{"wrong-key", 1,
               {"\n  caps: not read (the endpoint answered error 100: Invalid API Key), 100 rows a request\n  error: ",
                beta + "100&offset=0&apikey=\xE2\x80\xA6\n  caps: not read (HTTP status 401: the endpoint answered "
                       "error 100: Invalid API Key), 100 rows a request\n  error: ",
                "\n  error: the endpoint answered error 100: Invalid API Key\n  hint: " + kKeyHint,
                "\n  error: HTTP status 401: the endpoint answered error 100: Invalid API Key\n  hint: " + kKeyHint}}}) {
        configure(c.key);
        addBeta(c.key);
        const CliRun run = cli("sources test torznab-jackett torznab-beta --keyword abc");
        EXPECT_EQ(run.status, c.status) << run.err;
        for (const std::string& line : c.lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
        EXPECT_EQ(run.out.find(c.key), std::string::npos) << run.out;
        EXPECT_EQ(run.err.find(c.key), std::string::npos) << run.err;
    }
}

TEST_F(CliTorznab, TheTablesStatusLinesPartEveryNameFromItsStatus) {
    configure();
    const CliRun run = cli("search abc");
    ASSERT_EQ(run.status, 0) << run.err;
    // "Prowlarr" takes eight columns: every name is padded to nine.
    EXPECT_NE(run.out.find("\n  章鱼     得到结果20条\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n  Prowlarr 得到结果"), std::string::npos) << run.out;
}

TEST_F(CliTorznab, ARowOfTheSameTorrentMergesWithTheSitesRow) {
    configure();
    const CliRun run = cli("search --json --unique abc");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string hash = sim::TorznabSites::expectedItem("abc", 1).hash;
    int found = 0;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    for (const auto& row : result["rows"]) {
        if (row["address"].get<std::string>().find(hash) == std::string::npos) continue;
        ++found;
        EXPECT_EQ(row["sources"], (nlohmann::json{"章鱼", "Jackett: Alpha", "Prowlarr: Alpha"}));
    }
    EXPECT_EQ(found, 1);
}

struct FailureCase {
    const char* name;
    std::string key;
    bool rateLimited;
    std::string stderrText;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CliTorznabFailure : public CliTorznab, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CliTorznabFailure, FailsThatSourceAloneWithTheEndpointsWords) {
    configure(GetParam().key);
    torznab_.setBehaviour({.rateLimited = GetParam().rateLimited});
    const CliRun run = cli("search --json abc");
    ASSERT_EQ(run.status, 0) << run.err;
    // The time each source took varies: "(failed, 12 ms)" is compared as "(failed)".
    EXPECT_EQ(std::regex_replace(run.err, std::regex(R"( \(([a-z_]+), \d+ ms\))"), " ($1)"), GetParam().stderrText);
    const std::map<std::string, int> counts = rowsPerSource(run);
    EXPECT_EQ(counts.count("Prowlarr: Alpha"), 0u);
    EXPECT_EQ(counts.count("章鱼"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliTorznabFailure,
    ::testing::Values(FailureCase{"BadKey", "wrong-key", false,
                                  "musha-cli: Jackett: the endpoint answered error 100: Invalid API Key (failed)\n"
                                  "musha-cli: Prowlarr: HTTP status 401: the endpoint answered error 100: Invalid API "
                                  "Key (http_status)\n"},
                      FailureCase{"RateLimited", kKey, true,
                                  "musha-cli: Prowlarr: HTTP status 429, retry after 60 s: the endpoint answered error "
                                  "900: Request limit reached (http_status)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTorznab, TheKeyNeverReachesTheOutput) {
    const std::string fixture = std::string(MUSHA_SOURCE_DIR) + "/tests/cli/fixtures/shelf.toml";
    for (const mode_t mode : {0600, 0644}) {
        configure(kKey, mode);
        for (const std::string& arguments :
             {std::string("search abc"), std::string("search --json --unique abc"), std::string("search --format tsv --page 2 abc"),
              std::string("sources"), "sources check " + fixture}) {
            const CliRun run = cli(arguments);
            EXPECT_EQ(run.status, 0) << arguments;
            // Not printed on failure either: the output would hold the key.
            EXPECT_EQ(run.out.find(kKey), std::string::npos) << arguments;
            EXPECT_EQ(run.err.find(kKey), std::string::npos) << arguments;
        }
    }
    // A key the endpoint refuses, whose error goes to stderr.
    configure(kKey + "-old");
    const CliRun refused = cli("search abc");
    EXPECT_NE(refused.err.find("Invalid API Key"), std::string::npos);
    EXPECT_EQ(refused.err.find(kKey), std::string::npos);
    EXPECT_EQ(refused.out.find(kKey), std::string::npos);
}

}  // namespace
}  // namespace musha
