// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/consuming_cut.h"

#include <gtest/gtest.h>

#include "builtin_size_markers.h"

#include <random>
#include <string>
#include <vector>

#include "search/collation.h"
#include "text/gbk_text.h"
#include "text/text_helpers.h"

namespace musha {
namespace {

using namespace musha::test;

// The rule as the collation states it, on a text that is rewritten in place row after row.
std::vector<Text> cutsByTheRule(Text text, std::string_view left, std::string_view right, std::string_view consumed,
                                int rows) {
    // Each row takes the text between `left` and `right`, always searching from the start, then
    // overwrites the first occurrence of `consumed` with one blank so the next row reaches the
    // next field. `text` is a by-value copy, so the caller's page is untouched. When `consumed` no
    // longer occurs, the text stops changing and later rows repeat the same cut.
    std::vector<Text> cells;
    for (int i = 0; i < rows; ++i) {
        cells.push_back(textBetween(text, left, right, 0));
        // The cut closes up around a single blank, so bytes on either side can meet and form an
        // occurrence that was not in the page before. The cursor must reproduce that too.
        if (const std::size_t at = findGbk(text, consumed, 0); at != npos) text.replace(at, consumed.size(), " ");
    }
    return cells;
}

// One ConsumingCut walks the page as given, with `next()` called once per row. The page itself is
// never rewritten, so agreeing with `cutsByTheRule` means the cursor must follow the effect of
// each replacement on its own.
std::vector<Text> cutsByCursor(const Text& text, std::string_view left, std::string_view right,
                               std::string_view consumed, int rows) {
    ConsumingCut cut(text, left, right, consumed);
    std::vector<Text> cells;
    for (int i = 0; i < rows; ++i) cells.push_back(cut.next());
    return cells;
}

// `rows` may be larger than the number of fields, as in TooFewFields (five rows, two fields), so
// the rows after the fields run out are compared as well.
struct Case {
    const char* name;
    std::string page;
    int rows;
};

// Lets gtest print a failing case by its name rather than by the raw page bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Kept as a `std::string` so the tests below can concatenate the Lesou marker and cut it with
// `substr`.
const std::string kLesouLeft(kLesouSizeLeft);

class OctopusCuts : public ::testing::TestWithParam<Case> {};

TEST_P(OctopusCuts, MatchTheRule) {
    const Case& c = GetParam();
    // Both vectors must match element by element, so the count of rows and every cell agree.
    EXPECT_EQ(cutsByCursor(c.page, kOctopusSizeLeft, kOctopusSizeRight, kOctopusSizeConsumed, c.rows),
              cutsByTheRule(c.page, kOctopusSizeLeft, kOctopusSizeRight, kOctopusSizeConsumed, c.rows));
}

// Pages aimed at the edges of the rule: markers in other letter cases, a missing right marker,
// markers that touch, partial or overlapping markers, and GBK double-byte bytes next to or in
// front of a marker.
INSTANTIATE_TEST_SUITE_P(
    TrickyPages, OctopusCuts,
    ::testing::Values(
        Case{"ThreeFields", "a text-align: right;\">n1 GBn</td> b text-align: right;\">n2 MBn</td> text-align: right;\">n3 KBn</td>", 3},
        Case{"TooFewFields", "text-align: right;\">n1 GBn</td> text-align: right;\">n2 MBn</td>", 5},
        Case{"NoFieldAtAll", "<td>nothing here</td>", 3},
        Case{"OtherCaseFirst", "TEXT-ALIGN: RIGHT;\">n9 GBn</td> text-align: right;\">n1 GBn</td> text-align: right;\">n2 GBn</td>", 4},
        Case{"OtherCaseLater", "text-align: right;\">n1 GBn</td> Text-Align: Right;\">n7 GBn</td> text-align: right;\">n2 GBn</td>", 4},
        Case{"RightMarkerInOtherCase", "text-align: right;\">n1 GBN</TD> text-align: right;\">n2 GBn</td>", 3},
        Case{"NoRightMarker", "text-align: right;\">n1 GB text-align: right;\">n2 GB", 3},
        Case{"MarkersTouch", "text-align: right;\">nn</td>text-align: right;\">nn</td>", 3},
        Case{"ConsumedWithoutFullMarker", "text-align: right; x text-align: right;\">n5 GBn</td>", 3},
        Case{"ReplacementJoinsNewOccurrence", "text-align:text-align: rightright;\">n4 GBn</td> text-align: right;\">n6n</td>", 4},
        Case{"ChainOfJoins", "text-align:text-align:text-align: rightrightright;\">n8n</td>", 4},
        Case{"OverlappingConsumed", "text-align: righext-align: right;\">n3n</td>", 3},
        Case{"DoubleByteNeighbours", "\xD6\xD0text-align: right;\">n\xCE\xC4n</td>\xD6text-align: right;\">n2n</td>", 3},
        Case{"TrailByteLooksLikeMarker", "\x81text-align: right;\">n1n</td> text-align: right;\">n2n</td>", 3},
        Case{"EmptyPage", "", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LesouCuts, SizeBetweenMarkerAndAmpersand) {
    // Here the left marker is also what gets consumed, and the size ends at the ampersand. There
    // are only two markers, so the third row gets `kLeftMarkerMissing`.
    const Text page = kLesouLeft + "1.2 GB&x " + kLesouLeft + "700 MB&";
    EXPECT_EQ(cutsByCursor(page, kLesouSizeLeft, kLesouSizeRight, kLesouSizeLeft, 3),
              (std::vector<Text>{"1.2 GB", "700 MB", Text(kLeftMarkerMissing)}));
}

// Random pages built from marker pieces, other-case variants, blanks and double-byte characters: every
// page, every row must agree with the rule.
TEST(ConsumingCutAgainstRule, RandomPagesOfMarkerPieces) {
    // Whole markers, upper-case variants and fragments that can join into markers, with GBK lead
    // and trail bytes mixed in.
    const std::vector<std::string> octopusPieces = {
        "text-align: right;\">n", "TEXT-ALIGN: RIGHT;\">N", "text-align: right", "text-align:", " right",
        "right;\">n", "n</td>", "N</TD>", "1 GB", "\xD6\xD0", "\x81", "t", "n", " ", "\"", ";", ">"};
    // The Lesou marker is also split after its fourth byte, so the two halves can join again into
    // a whole marker.
    const std::vector<std::string> lesouPieces = {kLesouLeft, kLesouLeft.substr(0, 4), kLesouLeft.substr(4),
                                                  "&", "&amp;", "2 GB", "\xD6\xD0", "\xCE", " ", "x"};
    // A fixed seed makes each failure repeatable, and the failure message prints the page and the
    // row count.
    std::mt19937 random(20240101);
    for (int round = 0; round < 4000; ++round) {
        const bool octopus = round % 2 == 0;
        const auto& pieces = octopus ? octopusPieces : lesouPieces;
        std::string page;
        // Zero to 23 pieces, so the empty page also occurs. Rows run from 0 to 9, including asking
        // for none.
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) page += pieces[random() % pieces.size()];
        const int rows = static_cast<int>(random() % 10);
        const std::string_view left = octopus ? kOctopusSizeLeft : kLesouSizeLeft;
        const std::string_view right = octopus ? kOctopusSizeRight : kLesouSizeRight;
        // Lesou consumes its left marker, as in the test above.
        const std::string_view consumed = octopus ? kOctopusSizeConsumed : kLesouSizeLeft;
        ASSERT_EQ(cutsByCursor(page, left, right, consumed, rows), cutsByTheRule(page, left, right, consumed, rows))
            << "page: " << page << " rows: " << rows;
    }
}

// Long stretches between the fields, so that markers fall across the windows the cut searches in.
TEST(ConsumingCutAgainstRule, RandomLongPages) {
    const std::vector<std::string> pieces = {"text-align: right;\">n", "TEXT-ALIGN: right;\">n", "text-align: right",
                                             "n</td>", "\xD6\xD0", "\x81", "t"};
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string page;
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) {
            page += pieces[random() % pieces.size()];
            // Up to 5999 filler bytes after each piece, of one letter chosen per piece.
            page += std::string(random() % 6000, random() % 2 ? 'x' : 'T');
        }
        const int rows = static_cast<int>(random() % 8);
        // Only Octopus markers are used, compared for zero to seven rows.
        ASSERT_EQ(cutsByCursor(page, kOctopusSizeLeft, kOctopusSizeRight, kOctopusSizeConsumed, rows),
                  cutsByTheRule(page, kOctopusSizeLeft, kOctopusSizeRight, kOctopusSizeConsumed, rows))
            << "round " << round;
    }
}

}  // namespace
}  // namespace musha
