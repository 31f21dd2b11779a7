// SPDX-License-Identifier: GPL-3.0-or-later
// The rows a page gives through its definition's cells (title, size and address groups, the size cut
// from the page, control characters blanked), and the collation that joins the sources' rows.
#include "search/collation.h"

#include <gtest/gtest.h>

#include "builtin_size_markers.h"

#include <string>
#include <vector>

#include "config/site_config.h"
#include "search/status_text.h"
#include "sim/site_id.h"
#include "sources/builtin_sources.h"
#include "sources/pattern_reader.h"
#include "text/encoding.h"
#include "text/text_helpers.h"

namespace musha {
namespace {

using namespace musha::test;

// `count` matches whose groups read "<site>-<match>-<group>".
MatchList matchesOf(sim::Site id, int count, int groups) {
    std::vector<std::vector<Text>> rows;
    for (int i = 1; i <= count; ++i) {
        std::vector<Text> row;
        for (int g = 1; g <= groups; ++g)
            row.push_back(std::string(sim::siteName(id)) + "-" + std::to_string(i) + "-" + std::to_string(g));
        rows.push_back(row);
    }
    return MatchList(groups, rows);
}

int groupsOf(sim::Site id) {
    switch (id) {
        case sim::Site::H31bt: return 4;
        case sim::Site::ResourceSea: return 7;
        default: return 2;
    }
}

// The rows the built-in definition that reads `id` makes of `matches` over `page`.
std::vector<ResultRow> rowsOf(sim::Site id, const Text& page, const MatchList& matches) {
    std::vector<ResultRow> rows;
    appendSourceRows(*builtinDefinition(sim::sourceId(id)), page, matches, rows);
    return rows;
}

TEST(Collation, MatchCountsThreeZeroTwoZeroOneFourGiveTenRowsInSourceOrder) {
    const int counts[] = {3, 0, 2, 0, 1, 4};
    const SiteConfig config = defaultSiteConfig();
    std::vector<std::vector<ResultRow>> bySource(config.sources.size());
    for (sim::Site id : sim::kSites)
        bySource[config.positionOf(sim::sourceId(id))] =
            rowsOf(id, "page", matchesOf(id, counts[sim::indexOf(id)], groupsOf(id)));
    const std::vector<std::vector<ResultRow>> given = bySource;
    const std::vector<ResultRow> rows = collateRows(bySource);
    ASSERT_EQ(rows.size(), 10u);

    struct Expected {
        std::size_t row;
        sim::Site id;
        Text title, size, address;
    };
    const Text missing(kLeftMarkerMissing), unknown(kUnknownSize), magnet(kMagnetPrefix);
    const Expected table[] = {
        {0, sim::Site::Octopus, "Octopus-1-2", missing, magnet + "Octopus-1-1"},
        {2, sim::Site::Octopus, "Octopus-3-2", missing, magnet + "Octopus-3-1"},
        {3, sim::Site::Cili, "Cili-1-2", unknown, magnet + "Cili-1-1"},
        {4, sim::Site::Cili, "Cili-2-2", unknown, magnet + "Cili-2-1"},
        {5, sim::Site::BtFactory, "BtFactory-1-2", unknown, magnet + "BtFactory-1-1"},
        {6, sim::Site::ResourceSea, "ResourceSea-1-2", "ResourceSea-1-7", "ResourceSea-1-1"},
        {9, sim::Site::ResourceSea, "ResourceSea-4-2", "ResourceSea-4-7", "ResourceSea-4-1"},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(rows[e.row], (ResultRow{e.title, e.size, e.address, Text(sim::displayName(e.id))}));
    }
    EXPECT_EQ(rows[1].source, sim::displayName(sim::Site::Octopus));
    EXPECT_EQ(rows[7].source, sim::displayName(sim::Site::ResourceSea));
    EXPECT_EQ(rows[8].source, sim::displayName(sim::Site::ResourceSea));

    // What it is given stays as it was, so collating again gives the same rows.
    EXPECT_EQ(bySource, given);
    EXPECT_EQ(collateRows(bySource), rows);
}

TEST(SourceRows, H31btRowsTakeTitleFromGroupThreeAndAddressFromGroupFour) {
    const auto rows = rowsOf(sim::Site::H31bt, "page", matchesOf(sim::Site::H31bt, 1, 4));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (ResultRow{"H31bt-1-3", Text(kUnknownSize), "H31bt-1-4", "h31bt"}));
}

TEST(SourceRows, OctopusSizesPairWithRowsByPositionAndRunOut) {
    const auto rows = rowsOf(sim::Site::Octopus,
                             "x text-align: right;\">n1.5 GBn</td> y text-align: right;\">n700 MBn</td>",
                             matchesOf(sim::Site::Octopus, 3, 2));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].size, "1.5 GB");
    EXPECT_EQ(rows[1].size, "700 MB");
    EXPECT_EQ(rows[2].size, kLeftMarkerMissing);
}

TEST(SourceRows, LesouSizeBetweenMarkerAndAmpersand) {
    const auto rows =
        rowsOf(sim::Site::Lesou, std::string(kLesouSizeLeft) + "1.2 GB&nbsp;", matchesOf(sim::Site::Lesou, 1, 2));
    ASSERT_EQ(rows.size(), 1u);
    // The site's size text is shown as written; its bytes are read from it where the row is made.
    EXPECT_EQ(rows[0], (ResultRow{"Lesou-1-2", "1.2 GB", Text(kMagnetPrefix) + "Lesou-1-1",
                                  Text(sim::displayName(sim::Site::Lesou)), "", 1288490188}));
}

TEST(SourceRows, FloodOfSizeMarkersGivesEveryRowABoundedCell) {
    // 文件大小： a hundred thousand times, then one closed field: every row's cut would run to that "&".
    Text flood;
    for (int i = 0; i < 100'000; ++i) flood += kLesouSizeLeft;
    const auto rows = rowsOf(sim::Site::Lesou, flood + "1.2 GB&nbsp;", matchesOf(sim::Site::Lesou, 50, 2));
    ASSERT_EQ(rows.size(), 50u);
    for (const ResultRow& row : rows) {
        // Whole two-byte characters, as many as the bound holds.
        ASSERT_LE(row.size.size(), kMaxSizeCellBytes);
        EXPECT_GE(row.size.size(), kMaxSizeCellBytes - 1);
        EXPECT_EQ(utf8ToGbk(gbkAsUtf8(row.size)), row.size);  // no character cut in half
    }
    EXPECT_EQ(rows[0].size, flood.substr(0, kMaxSizeCellBytes));
}

TEST(SourceRows, SizeCellJustWithinTheBoundIsWhole) {
    const Text size(kMaxSizeCellBytes, 'x');
    const auto rows =
        rowsOf(sim::Site::Lesou, std::string(kLesouSizeLeft) + size + "&", matchesOf(sim::Site::Lesou, 1, 2));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size, size);
}

TEST(SourceRows, EmptyPageAddsNoRowsWhateverItsMatches) {
    EXPECT_TRUE(rowsOf(sim::Site::Cili, "", matchesOf(sim::Site::Cili, 5, 2)).empty());  // stale matches
    EXPECT_TRUE(rowsOf(sim::Site::BtFactory, "page without hits", MatchList()).empty());
}

TEST(SourceRows, EmptyGroupOneStillGetsTheMagnetPrefix) {
    for (const sim::Site id : {sim::Site::Cili, sim::Site::BtFactory}) {
        SCOPED_TRACE(sim::siteName(id));
        const auto rows = rowsOf(id, "page", MatchList(2, {{"", "title"}}));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].address, kMagnetPrefix);
    }
}

TEST(StatusText, ReportAndPageLabel) {
    EXPECT_EQ(gbkAsUtf8(reportStatus(25)), "得到结果25条");
    EXPECT_EQ(gbkAsUtf8(reportStatus(0)), "得到结果0条");
    EXPECT_EQ(gbkAsUtf8(pageLabel(2)), "第2页资源结果");
    EXPECT_EQ(gbkAsUtf8(kFetchingStatus), "正在获取...");
    EXPECT_EQ(gbkAsUtf8(kFirstPageMessage), "已是第一页");
    EXPECT_EQ(gbkAsUtf8(kUnknownSize), "未知");
    EXPECT_EQ(gbkAsUtf8(kLesouSizeLeft), "文件大小：");
}

// Cells are text: a page's control characters become blanks, whatever cell they stand in, and GBK
// characters around them stay as they are.
TEST(SourceRows, ControlCharactersInCellsBecomeBlanks) {
    struct Case {
        const char* what;
        Text written, collated;
    };
    const Case table[] = {
        {"line feed", "magnet:?xt=urn:btih:abc\nrm -rf ~ #", "magnet:?xt=urn:btih:abc rm -rf ~ #"},
        {"carriage return", "a\r\nb", "a  b"},
        {"tab", "a\tb", "a b"},
        {"escape sequences", "\x1B]0;owned\x07t\x1B[31mred\x1B[0m", " ]0;owned t [31mred [0m"},
        {"DEL and other C0", "a\x7F\x01\x1F", "a   "},
        {"GBK around them", "\xD6\xD0\n\xCE\xC4\x81\x40", "\xD6\xD0 \xCE\xC4\x81\x40"},  // 中 文 丂
        {"nothing to blank", "\xD6\xD0\xCE\xC4 1080p", "\xD6\xD0\xCE\xC4 1080p"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        // ResourceSea: the address is group 1, the title group 2, the size group 7.
        const std::vector<ResultRow> rows =
            rowsOf(sim::Site::ResourceSea, "page", MatchList(7, {{c.written, c.written, "", "", "", "", c.written}}));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0],
                  (ResultRow{c.collated, c.collated, c.collated, Text(sim::displayName(sim::Site::ResourceSea))}));
    }
}

// What blanking byte by byte relies on: a GBK text without control bytes never turns into a control
// character (C0, DEL or C1) on its way to UTF-8, whatever its bytes (one byte, or any pair).
TEST(SourceRows, NoGbkTextWithoutControlBytesConvertsToAControlCharacter) {
    const auto holdsControl = [](std::string_view utf8) {
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const auto c = static_cast<unsigned char>(utf8[i]);
            if (c < 0x20 || c == 0x7F) return true;
            if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) return true;
        }
        return false;
    };
    int found = 0;
    const auto check = [&](const Text& gbk) {
        if (holdsControl(gbkAsUtf8(gbk)) && found++ < 5) ADD_FAILURE() << "bytes " << testing::PrintToString(gbk);
    };
    for (int first = 0x20; first <= 0xFF; ++first) {
        if (first == 0x7F) continue;
        const Text one(1, static_cast<char>(first));
        check(one);
        for (int second = 0x20; second <= 0xFF; ++second)
            if (second != 0x7F) check(one + static_cast<char>(second));
    }
    EXPECT_EQ(found, 0);
}

}  // namespace
}  // namespace musha
