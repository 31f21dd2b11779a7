// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON musha-cli prints: whatever a site put in a title comes back as the same text once parsed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/result_output.h"
#include "text/encoding.h"

namespace musha::cli {
namespace {

TEST(JsonOutput, EveryCellSurvivesAParser) {
    const std::vector<std::string> titles = {
        "plain",
        "",
        "quote \" and backslash \\ and slash /",
        "controls \b\f\n\r\t \x01\x1F and DEL \x7F",
        "\xE4\xB8\xAD\xE6\x96\x87 \xE2\x80\x94 \xF0\x9F\x98\x80",  // 中文 — and a character GBK lacks
    };
    SearchOutcome outcome;
    outcome.keyword = utf8ToGbk("\xE4\xB8\xAD");
    outcome.counts[0] = static_cast<int>(titles.size());
    for (const std::string& title : titles)
        outcome.rows.push_back({utf8ToGbk(title), "1 GB", "magnet:?xt=urn:btih:\"x\"", "h31bt"});

    std::ostringstream out;
    printJson(out, outcome);
    const nlohmann::json parsed = nlohmann::json::parse(out.str());

    ASSERT_EQ(parsed["rows"].size(), titles.size());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const nlohmann::json& row = parsed["rows"][i];
        EXPECT_EQ(row["title"], gbkAsUtf8(outcome.rows[i].title)) << i;
        EXPECT_EQ(row["size"], "1 GB");
        EXPECT_EQ(row["address"], "magnet:?xt=urn:btih:\"x\"");
        EXPECT_EQ(row["source"], "h31bt");
    }
    EXPECT_EQ(parsed["rows"][3]["title"], titles[3]);
    EXPECT_EQ(parsed["sources"][1]["count"], nullptr);
}

TEST(JsonOutput, NoRowsIsAnEmptyList) {
    std::ostringstream out;
    printJson(out, SearchOutcome{});
    EXPECT_TRUE(nlohmann::json::parse(out.str())["rows"].empty());
}

// The table and TSV go to a terminal: no text of a site reaches it as a control character (an escape
// sequence would recolour it, retitle its window or move the cursor; a line break would add a row).
TEST(TerminalOutput, TableAndTsvPrintNoRawControlCharacter) {
    const Text hostile = "\x1B]0;owned\x07title\x1B[31m red\x1B[0m\x7F\r\n\tend";
    SearchOutcome outcome;
    outcome.counts[0] = 1;
    outcome.pageLabel = "page\x1B[2J";
    outcome.rows.push_back({hostile, "1 GB\x1B[K", "magnet:?xt=urn:btih:abc\nrm -rf ~ #", "h31bt\x1B"});
    outcome.collatedCount = 1;

    for (const OutputFormat format : {OutputFormat::Table, OutputFormat::Tsv}) {
        SCOPED_TRACE(format == OutputFormat::Table ? "table" : "tsv");
        std::ostringstream out;
        if (format == OutputFormat::Table)
            printTable(out, outcome);
        else
            printTsv(out, outcome);
        const std::string printed = out.str();
        for (const char c : printed) {
            const auto b = static_cast<unsigned char>(c);
            EXPECT_TRUE((b >= 0x20 && b != 0x7F) || c == '\n' || (c == '\t' && format == OutputFormat::Tsv))
                << "byte " << static_cast<int>(b) << " in\n" << printed;
        }
        EXPECT_NE(printed.find(" ]0;owned title [31m red [0m    end"), std::string::npos) << printed;
        EXPECT_NE(printed.find("magnet:?xt=urn:btih:abc rm -rf ~ #"), std::string::npos) << printed;
    }
}

}  // namespace
}  // namespace musha::cli
