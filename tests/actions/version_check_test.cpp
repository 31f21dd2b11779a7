// SPDX-License-Identifier: GPL-3.0-or-later
// The announcement page split at "★" and the decision taken from it.
#include "actions/version_check.h"

#include <gtest/gtest.h>

#include "../text/gbk_literal.h"

#include "text/encoding.h"

namespace musha {
namespace {

using testing::gbk;

// One row of the split table: the page is GBK bytes, and each piece is converted to UTF-8 before
// it is compared with the expected pieces.
struct SplitCase {
    const char* name;
    std::string page;  // GBK bytes
    std::vector<std::string> piecesUtf8;
};

class StarSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(StarSplit, KeepsEmptyPiecesBeforeASeparatorOnly) {
    std::vector<std::string> pieces;
    for (const Text& piece : splitAtStar(GetParam().page)) pieces.push_back(gbkAsUtf8(piece));
    EXPECT_EQ(pieces, GetParam().piecesUtf8);
}

// An empty piece is kept before every separator but none is kept after the last one, so "a★b★"
// gives two pieces and "★" alone gives one empty piece, while an empty page gives none. The last
// case checks that the separator is only looked for on character boundaries.
INSTANTIATE_TEST_SUITE_P(
    Table, StarSplit,
    ::testing::Values(
        SplitCase{"Empty", "", {}},
        SplitCase{"NoSeparator", gbk("沐砂"), {"沐砂"}},
        SplitCase{"Five", gbk("a★4.4★http://x/y★d★e"), {"a", "4.4", "http://x/y", "d", "e"}},
        SplitCase{"EmptyBeforeSeparators", gbk("★★a"), {"", "", "a"}},
        SplitCase{"NoneAfterLastSeparator", gbk("a★b★"), {"a", "b"}},
        SplitCase{"OnlySeparator", gbk("★"), {""}},
        // 啊 (B0 A1) then 铩 (EF A1): the bytes A1 EF straddle two characters and are no separator.
        SplitCase{"NotInsideDoubleByteCharacters", "\xB0\xA1\xEF\xA1", {"啊铩"}}),
    [](const auto& info) { return std::string(info.param.name); });

// expected says whether an update is announced and the address to take it from; the default value
// built by {} is the outcome for every page that does not qualify.
struct DecisionCase {
    const char* name;
    std::string page;  // as received: GBK, or UTF-8 for the UTF-8 case
    VersionDecision expected;
};

class VersionDecisions : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(VersionDecisions, FollowTheTable) { EXPECT_EQ(decideVersion(GetParam().page), GetParam().expected); }

// An update needs five pieces; four pieces, or four and a trailing separator, give none. The
// second piece must differ byte for byte from "4.4", a trailing blank included. The third piece is
// the address as it stands, even when empty or surrounded by blanks. A UTF-8 page holds no GBK
// separator, so it is one piece.
INSTANTIATE_TEST_SUITE_P(
    Table, VersionDecisions,
    ::testing::Values(
        DecisionCase{"FivePiecesSameVersion", gbk("沐砂★4.4★http://x/musha.zip★d★e"), {}},
        DecisionCase{"FivePiecesNewVersion", gbk("沐砂★4.5★http://x/musha.zip★d★e"), {true, "http://x/musha.zip"}},
        DecisionCase{"FourPiecesNewVersion", gbk("沐砂★4.5★http://x/musha.zip★d"), {}},
        DecisionCase{"FourPiecesAndTrailingSeparator", gbk("沐砂★4.5★http://x/musha.zip★d★"), {}},
        DecisionCase{"TrailingBlankIsAnotherVersion", gbk("沐砂★4.4 ★http://x/musha.zip★d★e"),
                     {true, "http://x/musha.zip"}},
        DecisionCase{"EmptyPiecesCount", gbk("★5.0★★★★"), {true, ""}},
        DecisionCase{"AddressAsItStands", gbk("a★4.5★ file:///etc/passwd ★d★e"), {true, " file:///etc/passwd "}},
        DecisionCase{"Utf8PageIsOnePiece", "沐砂★4.5★http://x/musha.zip★d★e", {}},
        DecisionCase{"EmptyPage", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The check-in address is the octopus source's configured host with a fixed path and query
// appended.
TEST(CheckInAddress, IsOnTheOctopusSite) {
    SiteConfig sites = defaultSiteConfig();
    sites.source("octopus").host = "oct.test:81";
    EXPECT_EQ(checkInAddress(sites), "http://oct.test:81/client?v=130805&c=718364927146&so=0&t=#");
}

}  // namespace
}  // namespace musha
