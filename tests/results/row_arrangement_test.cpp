// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/row_arrangement.h"

#include <gtest/gtest.h>

#include "../text/gbk_literal.h"

namespace musha {
namespace {

using testing::gbk;

// A title is kept when it holds every included word and none of the dashed ones, letters matched
// without case. Half- and full-width blanks and tabs split words, a lone dash counts for nothing,
// and a word may match inside a longer GBK word.
TEST(FilterWords, IncludeEveryWordExcludeDashWords) {
    const struct {
        const char* words;
        const char* title;
        bool kept;
    } cases[] = {
        {"", "anything", true},
        {"   ", "anything", true},
        {"1080p", "Movie 1080P BluRay", true},
        {"1080P", "movie 1080p", true},
        {"movie 1080p", "Movie 720p", false},
        {"movie　1080p", "Movie 1080p", true},    // a full-width blank separates too
        {"movie\t-cam", "Movie CAM rip", false},
        {"-cam", "Movie TS", true},
        {"-", "anything", true},                  // a lone dash is no word
        {"中文 -预告", "中文字幕 正片", true},
        {"中文 -预告", "中文 预告片", false},
        {"文", "中文", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseFilterWords(gbk(c.words)).keeps(gbk(c.title)), c.kept) << c.words << " / " << c.title;
    // The tail byte of 中 and the lead byte of 文 stand side by side in "中文", but begin no character.
    EXPECT_FALSE(parseFilterWords("\xD0\xCE").keeps(gbk("中文")));
}

TEST(FilterWords, WordsSplitAtHalfAndFullWidthBlanks) {
    // The dash before the two blanks stands alone and is dropped, so "d" is an included word and
    // only "c" is excluded.
    const FilterWords words = parseFilterWords(gbk(" a　b\t-c -  d"));
    EXPECT_EQ(words.included, (std::vector<Text>{"a", "b", "d"}));
    EXPECT_EQ(words.excluded, std::vector<Text>{"c"});
}

// Clicking one column gives ascending, then descending, then the default SortOrder{}; clicking
// another column always starts it ascending.
TEST(SortOrder, HeaderClicksCycleAscendingDescendingCollation) {
    SortOrder order;
    order = nextSortOrder(order, SortColumn::Title);
    EXPECT_EQ(order, (SortOrder{SortColumn::Title, false}));
    order = nextSortOrder(order, SortColumn::Title);
    EXPECT_EQ(order, (SortOrder{SortColumn::Title, true}));
    EXPECT_EQ(nextSortOrder(order, SortColumn::Size), (SortOrder{SortColumn::Size, false}));
    EXPECT_EQ(nextSortOrder(order, SortColumn::Title), SortOrder{});
}

// A leading "-" means descending; names are accepted in lower case only, and a bare dash or empty
// text gives no order.
TEST(SortOrder, CommandLineNames) {
    EXPECT_EQ(parseSortOrder("title"), (SortOrder{SortColumn::Title, false}));
    EXPECT_EQ(parseSortOrder("-size"), (SortOrder{SortColumn::Size, true}));
    EXPECT_EQ(parseSortOrder("-seeders"), (SortOrder{SortColumn::Seeders, true}));
    EXPECT_EQ(parseSortOrder("date"), (SortOrder{SortColumn::Date, false}));
    EXPECT_EQ(parseSortOrder("Size"), std::nullopt);
    EXPECT_EQ(parseSortOrder("-"), std::nullopt);
    EXPECT_EQ(parseSortOrder(""), std::nullopt);
}

TEST(ArrangeRows, SortsTheKeptRowsUnknownSizesLastEqualsInCollationOrder) {
    // Rows 1 and 5 have no bytes and end up last in both directions. Rows 0 and 3 hold the same 2
    // GiB and keep their default order, 0 before 3, both ways. Titles compare without case, Alpha
    // before alpha by default order, and the GBK title sorts after the ASCII ones.
    const std::vector<ResultRow> rows = {
        {"beta", "2 GB", "", "", "", 2ULL << 30},           // 0
        {"Alpha", gbk("未知"), "", ""},                       // 1
        {"gamma cam", "500 MB", "", "", "", 500ULL << 20},    // 2
        {"alpha", "2048 MB", "", "", "", 2048ULL << 20},     // 3: the same size as row 0
        {gbk("中文"), "1 KB", "", "", "", 1024},             // 4
        {"delta", "", "", ""},                               // 5
    };
    using Order = std::vector<std::size_t>;
    const FilterWords none;
    EXPECT_EQ(arrangeRows(rows, none, {}), (Order{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(arrangeRows(rows, none, {SortColumn::Title, false}), (Order{1, 3, 0, 5, 2, 4}));
    EXPECT_EQ(arrangeRows(rows, none, {SortColumn::Title, true}), (Order{4, 2, 5, 0, 1, 3}));
    EXPECT_EQ(arrangeRows(rows, none, {SortColumn::Size, false}), (Order{4, 2, 0, 3, 1, 5}));
    EXPECT_EQ(arrangeRows(rows, none, {SortColumn::Size, true}), (Order{0, 3, 2, 4, 1, 5}));
    // "a -cam" keeps the rows whose titles hold an "a", drops "gamma cam", and leaves out row 4,
    // whose title has no "a"; then 2 GiB rows 0 and 3 come first and the two unknown sizes last.
    EXPECT_EQ(arrangeRows(rows, parseFilterWords("a -cam"), {SortColumn::Size, true}), (Order{0, 3, 1, 5}));
}

TEST(ArrangeRows, SortsBySeedersAndDateUnknownLastEqualsInCollationOrder) {
    auto row = [](std::optional<std::int64_t> seeders, std::optional<std::int64_t> published) {
        ResultRow r;
        r.seeders = seeders;
        r.published = published;
        return r;
    };
    const std::vector<ResultRow> rows = {row(5, 1700000000), row(std::nullopt, 1600000000), row(50, std::nullopt),
                                         row(5, 1800000000), row(0, 1600000000)};
    using Order = std::vector<std::size_t>;
    const FilterWords none;
    // Counts of 5 in rows 0 and 3 tie and keep default order both ways; row 1, with no count, is
    // last. For dates, rows 1 and 4 tie at 1600000000, and row 2 with no date is last.
    EXPECT_EQ(arrangeRows(rows, none, {SortColumn::Seeders, false}), (Order{4, 0, 3, 2, 1}));
    EXPECT_EQ(arrangeRows(rows, none, {SortColumn::Seeders, true}), (Order{2, 0, 3, 4, 1}));
    EXPECT_EQ(arrangeRows(rows, none, {SortColumn::Date, false}), (Order{1, 4, 0, 3, 2}));
    EXPECT_EQ(arrangeRows(rows, none, {SortColumn::Date, true}), (Order{3, 0, 1, 4, 2}));
}

// Leechers by their number, sites by the GBK bytes of the source's name; unknown (no number, no name) last
// both ways, equals in collation order.
TEST(ArrangeRows, SortsByLeechersAndSiteUnknownLast) {
    auto row = [](std::optional<std::int64_t> leechers, const char* site) {
        ResultRow r;
        r.leechers = leechers;
        r.source = site;
        return r;
    };
    // "\xBC\xD7" is 甲 and "\xD2\xD2" is 乙 in GBK: bytes above 0x7F compare after ASCII.
    const std::vector<ResultRow> rows = {row(3, "\xD2\xD2"), row(std::nullopt, ""), row(7, "Zeta"),
                                         row(3, "\xBC\xD7"), row(-1, "\xD2\xD2")};
    using Order = std::vector<std::size_t>;
    const FilterWords none;
    // Row 4's count of -1 sorts last with row 1's missing count, in both directions. The ties at 3
    // keep row 0 before row 3.
    EXPECT_EQ(arrangeRows(rows, none, {SortColumn::Leechers, false}), (Order{0, 3, 2, 1, 4}));
    EXPECT_EQ(arrangeRows(rows, none, {SortColumn::Leechers, true}), (Order{2, 0, 3, 1, 4}));
    // Ascending, "Zeta" comes before both GBK names, row 3's bytes before rows 0 and 4, which tie
    // and keep default order; the empty name is last both ways.
    EXPECT_EQ(arrangeRows(rows, none, {SortColumn::Site, false}), (Order{2, 3, 0, 4, 1}));
    EXPECT_EQ(arrangeRows(rows, none, {SortColumn::Site, true}), (Order{0, 4, 3, 2, 1}));
}

// Titles sort without their leading blanks, and numbers in them by value.
TEST(ArrangeRows, TitlesSortWithoutLeadingBlanksAndNumbersByValue) {
    const struct {
        const char* name;
        std::vector<Text> titles;
        std::vector<std::size_t> ascending;
    } cases[] = {
        {"numbers by value", {gbk("第20部"), gbk("第5部"), gbk("第100部"), gbk("第05部")}, {1, 3, 0, 2}},
        {"leading blanks", {"  zeta", "beta", gbk("　alpha"), "\tgamma"}, {2, 1, 3, 0}},
        {"digits then letters", {"a10b", "a9c", "a10a", "a9"}, {3, 1, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ResultRow> rows;
        for (const Text& title : c.titles) rows.push_back({title, "", "", ""});
        EXPECT_EQ(arrangeRows(rows, FilterWords{}, {SortColumn::Title, false}), c.ascending);
    }
}

}  // namespace
}  // namespace musha
