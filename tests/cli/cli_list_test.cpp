// SPDX-License-Identifier: GPL-3.0-or-later
// musha-cli's sort, filter, merge, source choice and output formats, against the simulated sites over real
// HTTP; the simulator shares info-hashes across sites here (every fifth hit of four sites is an Octopus hit).
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "cli_runner.h"
#include "text/size_bytes.h"
#include "sim/site_simulator.h"
#include "sim/site_id.h"
#include "text/encoding.h"

namespace musha {
namespace {

using testing::CliRun;
using testing::CliUsage;
using testing::UsageCase;
using testing::runCli;
using testing::tempPath;

constexpr int kHits = 20;

class CliList : public ::testing::Test {
protected:
    void SetUp() override {
        for (sim::Site id : sim::kSites) sites_.setBehaviour(id, {.hits = kHits, .sharedHashes = true});
        configPath_ = tempPath("musha-cli-list-config.toml");
        std::ofstream(configPath_) << sites_.configToml();
    }

    CliRun search(const std::string& options) { return runCli("--config " + configPath_ + " search " + options); }

    nlohmann::json searchJson(const std::string& options) {
        const CliRun run = search("--format json " + options);
        EXPECT_EQ(run.status, 0) << run.err;
        return nlohmann::json::parse(run.out);
    }

    static std::string name(sim::Site id) { return gbkAsUtf8(displayName(id)); }

    sim::SiteSimulator sites_;
    std::string configPath_;
};

TEST_F(CliList, UniqueMergesHexAndBase32OfOneHashAcrossSites) {
    const nlohmann::json result = searchJson("--unique abc");
    // Hits 5, 10, 15 and 20 of h31bt, 磁力, 乐搜 and bt工厂 go into the Octopus rows of their number.
    ASSERT_EQ(result["rows"].size(), 6u * kHits - 4u * 4u);
    const auto octopus = sim::SiteSimulator::expectedHits(sim::Site::Octopus, "abc", 1, kHits, true);
    const auto lesou = sim::SiteSimulator::expectedHits(sim::Site::Lesou, "abc", 1, kHits, true);
    const nlohmann::json everySource = {name(sim::Site::Octopus), name(sim::Site::H31bt), name(sim::Site::Cili),
                                        name(sim::Site::Lesou), name(sim::Site::BtFactory)};
    for (int n = 1; n <= kHits; ++n) {
        const nlohmann::json& row = result["rows"][n - 1];
        const auto& hit = octopus[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(row["title"], hit.title) << n;
        EXPECT_EQ(row["address"], hit.link) << n;
        if (n % 5 != 0) {
            EXPECT_EQ(row["source"], name(sim::Site::Octopus)) << n;
            EXPECT_EQ(row["sources"], nlohmann::json{name(sim::Site::Octopus)}) << n;
            continue;
        }
        EXPECT_EQ(row["sources"], everySource) << n;
        EXPECT_EQ(row["source"], "章鱼, h31bt, 磁力, 乐搜, bt工厂") << n;
        // Of the five, only 章鱼 and 乐搜 know a size: the larger one stays.
        const std::string& lesouSize = lesou[static_cast<std::size_t>(n - 1)].size;
        const bool lesouLarger = *parseSizeBytes(lesouSize) > *parseSizeBytes(hit.size);
        EXPECT_EQ(row["size"], lesouLarger ? lesouSize : hit.size) << n;
    }
    // 资源海's seed identifiers are never merged: all twenty stand at the end.
    int resourceSea = 0;
    for (const auto& row : result["rows"]) resourceSea += row["source"] == name(sim::Site::ResourceSea);
    EXPECT_EQ(resourceSea, kHits);
}

TEST_F(CliList, RowsCarryTheirSizeInBytesOrNull) {
    const nlohmann::json result = searchJson("abc");
    ASSERT_EQ(result["rows"].size(), 6u * kHits);
    for (const auto& row : result["rows"]) {
        // The four cells, size_bytes, seeders, leechers and published; no sources without --unique.
        EXPECT_EQ(row.size(), 8u) << row;
        if (row["size"] == "未知")
            EXPECT_TRUE(row["size_bytes"].is_null()) << row;
        else
            EXPECT_EQ(row["size_bytes"], *parseSizeBytes(row["size"].get<std::string>())) << row;
    }
}

TEST_F(CliList, SortBySizeDescendingPutsUnknownSizesLastInTsv) {
    const CliRun run = search("--sort -size --format tsv abc");
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "title\tsize\tsize_bytes\tsource\taddress");
    std::vector<std::string> bytesColumn;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
        if (cells.size() == 4) cells.emplace_back();  // getline drops an empty last cell
        ASSERT_EQ(cells.size(), 5u) << line;
        bytesColumn.push_back(cells[2]);
    }
    ASSERT_EQ(bytesColumn.size(), 6u * kHits);
    // 章鱼, 乐搜 and 资源海 know their sizes: 60 rows, largest first; the 60 of the others follow.
    for (std::size_t i = 0; i < bytesColumn.size(); ++i) EXPECT_EQ(bytesColumn[i].empty(), i >= 60) << i;
    for (std::size_t i = 1; i < 60; ++i)
        EXPECT_GE(std::stoull(bytesColumn[i - 1]), std::stoull(bytesColumn[i])) << i;
}

// `title` as the title order compares it: without its leading blanks, and with every run of ASCII digits
// written with 12 digits, so that byte order is number order.
std::string byNumberValue(const std::string& title) {
    std::string key;
    std::size_t at = 0;
    while (at < title.size() && (title[at] == ' ' || title[at] == '\t' || title.compare(at, 3, "\u3000") == 0))
        at += title[at] == ' ' || title[at] == '\t' ? 1 : 3;
    while (at < title.size()) {
        if (title[at] < '0' || title[at] > '9') {
            key += title[at++];
            continue;
        }
        std::size_t end = at;
        while (end < title.size() && title[end] >= '0' && title[end] <= '9') ++end;
        key += std::string(12 - std::min<std::size_t>(12, end - at), '0') + title.substr(at, end - at);
        at = end;
    }
    return key;
}

TEST_F(CliList, FilterKeepsTitlesWithEveryWordAndWithoutExcludedOnes) {
    const nlohmann::json result = searchJson("--filter '合集 -第5部' --sort title abc");
    std::multiset<std::string> expected;
    for (sim::Site id : sim::kSites)
        for (const auto& hit : sim::SiteSimulator::expectedHits(id, "abc", 1, kHits, true))
            if (hit.title.find("合集") != std::string::npos && hit.title.find("第5部") == std::string::npos)
                expected.insert(hit.title);
    ASSERT_FALSE(expected.empty());
    std::multiset<std::string> titles;
    std::string previous;
    for (const auto& row : result["rows"]) {
        const std::string title = row["title"];
        // These titles differ in ASCII digits and Chinese only; digits count by their value.
        EXPECT_LE(byNumberValue(previous), byNumberValue(title)) << previous << " / " << title;
        previous = title;
        titles.insert(title);
    }
    EXPECT_EQ(titles, expected);
}

// The sources listed: id and count of each, in catalog order.
std::vector<std::pair<std::string, int>> listedSources(const nlohmann::json& result) {
    std::vector<std::pair<std::string, int>> listed;
    for (const auto& source : result["sources"]) listed.emplace_back(source["id"], source["count"]);
    return listed;
}

// Only the sources asked are asked and listed.
TEST_F(CliList, SourcesAsksOnlyTheNamedSites) {
    const nlohmann::json result = searchJson("--sources Lesou,磁力 abc");
    EXPECT_EQ(result["rows"].size(), 2u * kHits);
    for (sim::Site id : sim::kSites) {
        const bool asked = id == sim::Site::Lesou || id == sim::Site::Cili;
        EXPECT_EQ(sites_.requestTargets(id).size(), asked ? 1u : 0u) << sim::sourceId(id);
    }
    EXPECT_EQ(listedSources(result), (std::vector<std::pair<std::string, int>>{{"cili", kHits}, {"lesou", kHits}}));
}

// On a page turn 磁力 fetches its placeholder rather than its site: left out, it fetches neither.
TEST_F(CliList, SourcesLeavesOutThePlaceholderOfASourceNotAsked) {
    for (const bool cili : {false, true}) {
        SCOPED_TRACE(cili ? "cili asked" : "cili left out");
        const std::size_t portalBefore = sites_.portalTargets().size();
        const nlohmann::json result = searchJson(std::string("--page 3 --sources lesou") + (cili ? ",磁力" : "") + " abc");
        EXPECT_EQ(sites_.portalTargets().size() - portalBefore, cili ? 1u : 0u);
        EXPECT_TRUE(sites_.requestTargets(sim::Site::Cili).empty());
        EXPECT_EQ(listedSources(result).back(), (std::pair<std::string, int>{"lesou", kHits}));
    }
}

TEST_F(CliList, TableSaysHowManyRowsWereFilteredAndMerged) {
    const CliRun run = search("--unique --filter 合集 abc");
    ASSERT_EQ(run.status, 0) << run.err;
    // 24 titles hold 合集 (every fifth of each site); 16 of them merge into the 4 Octopus rows.
    EXPECT_NE(run.out.find("8 rows of 120 collated, 16 merged"), std::string::npos) << run.out;
}

// However the list is written, these ask 乐搜 and 磁力 alone; a keyword written before another option
// stays the keyword.
struct SourceListCase {
    const char* name;
    std::string options;
};

void PrintTo(const SourceListCase& c, std::ostream* os) { *os << c.options; }

class CliSourceList : public CliList, public ::testing::WithParamInterface<SourceListCase> {};

TEST_P(CliSourceList, AsksTheNamedSitesAlone) {
    const CliRun run = search(GetParam().options);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    EXPECT_EQ(result["keyword"], "中文");
    for (sim::Site id : sim::kSites) {
        const bool asked = id == sim::Site::Lesou || id == sim::Site::Cili;
        EXPECT_EQ(sites_.requestTargets(id).size(), asked ? 1u : 0u) << sim::sourceId(id);
    }
    EXPECT_EQ(listedSources(result), (std::vector<std::pair<std::string, int>>{{"cili", kHits}, {"lesou", kHits}}));
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, CliSourceList,
    ::testing::Values(SourceListCase{"KeywordThenAnotherOption", "--sources lesou,磁力 中文 --json"},
                      SourceListCase{"BlanksAroundNames", "--sources 'Lesou, 磁力' --json 中文"},
                      SourceListCase{"IdsInAnyLetterCase", "--sources LESOU,Cili --format json 中文"},
                      SourceListCase{"GivenTwice", "--sources lesou --sources cili 中文 --json --format json"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    ListOptions, CliUsage,
    ::testing::Values(UsageCase{"SortUnknown", "search --sort colour abc",
                                "--sort must be title, size, seeders or date, or one of them after -, not \"colour\""},
                      UsageCase{"SortDoubleDash", "search --sort --size abc"},
                      UsageCase{"FormatUnknown", "search --format xml abc", "--format must be table, json or tsv, not \"xml\""},
                      UsageCase{"FormatNumber", "search --format 1 abc", "--format must be table, json or tsv, not \"1\""},
                      UsageCase{"FormatWithoutValue", "search --format", "--format needs a value", true},
                      UsageCase{"JsonWithOtherFormat", "search --json --format tsv abc",
                                "--json and --format tsv conflict: --json is --format json"},
                      UsageCase{"SourceUnknown", "search --sources Lesou,Nowhere abc",
                                "unknown source \"Nowhere\" (octopus, h31bt, cili, lesou, btfactory, resourcesea, or their names)"},
                      UsageCase{"SourceBlank", "search --sources ' ' abc", "unknown source \"\" (octopus, h31bt, cili, lesou, btfactory, resourcesea, or their names)"},
                      // A list of empty names is refused as such, and the keyword after it stays the keyword.
                      UsageCase{"SourcesLoneComma", "search --sources , abc", "unknown source \"\" (octopus, h31bt, cili, lesou, btfactory, resourcesea, or their names)"},
                      UsageCase{"SourcesEmptyName", "search --sources lesou,,cili abc", "unknown source \"\" (octopus, h31bt, cili, lesou, btfactory, resourcesea, or their names)"},
                      UsageCase{"SourcesEmptyValue", "search --sources '' abc", "unknown source \"\" (octopus, h31bt, cili, lesou, btfactory, resourcesea, or their names)"},
                      UsageCase{"SourcesTwoValues", "search --sources lesou cili abc", "unexpected argument: abc", true},
                      UsageCase{"SourcesWithoutValue", "search --sources", "--sources needs a value", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha
