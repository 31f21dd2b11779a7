// SPDX-License-Identifier: GPL-3.0-or-later
// Each kind of source keeps the bytes its answer gave, exactly, through to musha-cli's size_bytes (JSON
// and tsv) and its sort by size: a Torznab endpoint, a JSON answer, an XML one, and pattern sources that
// read a size of digits or a size text, over real HTTP against the simulators. The simulators' byte
// counts are a few bytes off any size text, so a number read back from the shown text is caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "sim/answer_pages.h"
#include "sim/site_simulator.h"
#include "sim/torznab_sites.h"
#include "text/size_bytes.h"
#include "text/size_text.h"

namespace musha {
namespace {

using testing::CliRun;
using testing::runCli;
using testing::tempPath;

// The cases of bad usage are the other programs' to check.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CliUsage);

const std::string kExamples = MUSHA_SOURCE_DIR "/data/sources/examples/";

// Pattern sources over the seventh site's JSON answer (its size a text of digits) and its RSS answer
// (a size text such as "179 MB").
constexpr const char* kDigitsDefinition = R"toml(id = "digits"
name = "数字"
host = "digits.musha.invalid"
[new_search]
address = "{site}/q.php?q={keyword}&page=1"
[pattern]
regex = '"name":"([^"]*)","info_hash":"(\w+)","leechers":"\d+","seeders":"\d+","num_files":"\d+","size":"(\d+)"'
[cells]
title = 1
address = 2
address_prefix = "magnet:?xt=urn:btih:"
size = 3
)toml";

constexpr const char* kTextsDefinition = R"toml(id = "texts"
name = "文字"
host = "texts.musha.invalid"
[new_search]
address = "{site}/rss?q={keyword}&page=1"
[pattern]
regex = '<item><title>([^<]*)</title>.*?<feed:infoHash>(\w+)</feed:infoHash><feed:size>([^<]*)</feed:size>'
[cells]
title = 1
address = 2
address_prefix = "magnet:?xt=urn:btih:"
size = 3
)toml";

struct Expected {
    std::uint64_t bytes;
    std::string size;  // the size cell
};

class CliSizeBytes : public ::testing::Test {
protected:
    CliSizeBytes() {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        for (const char* file : {"bay.toml", "feed.toml"}) std::filesystem::copy_file(kExamples + file, folder_ + "/" + file);
        std::ofstream(folder_ + "/digits.toml") << kDigitsDefinition;
        std::ofstream(folder_ + "/texts.toml") << kTextsDefinition;
        std::ofstream(config_) << *sites_.configToml({.sourcesDir = folder_, .addedSiteIds = {"bay", "feed", "digits", "texts"}})
                               << "\n" << torznab_.configToml();
    }
    ~CliSizeBytes() override {
        std::filesystem::remove_all(folder_);
        std::filesystem::remove(config_);
    }

    CliRun search(const std::string& options) const { return runCli("--config " + config_ + " search " + options); }

    // Per source id, per row key (the address of a site's row, the title of a Torznab item): its bytes
    // and size cell as a correct client shows them.
    static std::map<std::string, std::map<std::string, Expected>> expected() {
        std::map<std::string, std::map<std::string, Expected>> kinds;
        for (const sim::SiteHit& hit : sim::answerSiteHits(sim::AnswerSite::Json, "abc", 1)) {
            const std::uint64_t bytes = sim::simSizeBytes(hit);
            for (const char* id : {"bay", "digits"})
                kinds[id]["magnet:?xt=urn:btih:" + hit.hash] = {bytes, sizeTextOfBytes(bytes)};
        }
        for (const sim::SiteHit& hit : sim::answerSiteHits(sim::AnswerSite::Rss, "abc", 1))
            for (const char* id : {"feed", "texts"})
                kinds[id]["magnet:?xt=urn:btih:" + hit.hash] = {*parseSizeBytes(hit.size), hit.size};
        for (int number = 1; number <= 100; ++number) {
            const sim::TorznabItemExpected item = sim::TorznabSites::expectedItem("abc", number);
            const auto bytes = static_cast<std::uint64_t>(item.bytes);
            kinds["torznab-jackett"][item.title] = {bytes, sizeTextOfBytes(bytes)};
        }
        return kinds;
    }

    // The source id of a row's source cell.
    static std::string idOf(const std::string& source) {
        static const std::map<std::string, std::string> kIds = {
            {"海湾", "bay"}, {"订阅", "feed"}, {"数字", "digits"}, {"文字", "texts"}};
        const auto known = kIds.find(source);
        return known != kIds.end() ? known->second : source.starts_with("Jackett: ") ? "torznab-jackett" : source;
    }

    // The expectation of a row, by its source cell, title and address; null when it has none.
    const Expected* expectedOf(const std::string& source, const std::string& title, const std::string& address) const {
        const std::string id = idOf(source);
        const auto kind = expected_.find(id);
        if (kind == expected_.end()) return nullptr;
        const auto row = kind->second.find(id == "torznab-jackett" ? title : address);
        return row == kind->second.end() ? nullptr : &row->second;
    }

    sim::SiteSimulator sites_;
    sim::TorznabSites torznab_;
    const std::string folder_ = tempPath("size-bytes-sources");
    const std::string config_ = tempPath("size-bytes.toml");
    const std::map<std::string, std::map<std::string, Expected>> expected_ = expected();
};

constexpr const char* kSources = "--sources torznab-jackett,bay,feed,digits,texts";

TEST_F(CliSizeBytes, EveryKindOfSourceKeepsItsExactBytesInJson) {
    const CliRun run = search(std::string("--json ") + kSources + " abc");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    std::map<std::string, int> rows;  // per source id
    for (const auto& row : result["rows"]) {
        const Expected* want = expectedOf(row["source"], row["title"], row["address"]);
        ASSERT_NE(want, nullptr) << row;
        ++rows[idOf(row["source"])];
        EXPECT_EQ(row["size_bytes"], want->bytes) << row;
        EXPECT_EQ(row["size"], want->size) << row;
    }
    for (const auto& [id, kind] : expected_) EXPECT_EQ(rows[id], static_cast<int>(kind.size())) << id;
}

TEST_F(CliSizeBytes, TsvAndItsSortBySizeUseTheExactBytes) {
    for (const std::string order : {"", "--sort -size ", "--sort size "}) {
        const CliRun run = search("--format tsv " + order + kSources + " abc");
        ASSERT_EQ(run.status, 0) << run.err;
        std::istringstream lines(run.out);
        std::string line;
        std::getline(lines, line);
        ASSERT_EQ(line, "title\tsize\tsize_bytes\tsource\taddress");
        std::vector<std::uint64_t> sizes;
        while (std::getline(lines, line)) {
            std::vector<std::string> cells;
            std::istringstream row(line);
            for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
            ASSERT_EQ(cells.size(), 5u) << line;
            const Expected* want = expectedOf(cells[3], cells[0], cells[4]);
            ASSERT_NE(want, nullptr) << line;
            EXPECT_EQ(cells[2], std::to_string(want->bytes)) << order << line;
            sizes.push_back(want->bytes);
        }
        EXPECT_EQ(sizes.size(), 180u) << order;
        // Rows whose size cells read alike ("700 MB") still sort by their bytes.
        if (order == "--sort -size ") {
            EXPECT_TRUE(std::is_sorted(sizes.rbegin(), sizes.rend())) << order;
        } else if (order == "--sort size ") {
            EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end())) << order;
        }
    }
}

}  // namespace
}  // namespace musha
