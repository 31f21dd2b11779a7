// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed text every match of a pattern starts with.
#include <gtest/gtest.h>

#include <string>

#include "text/pattern_literal.h"

namespace musha {
namespace {

// Each case gives a pattern and the fixed text every match of it must begin with; an empty literal
// means no such text can be promised.
struct LiteralCase {
    const char* name;
    std::string pattern;
    std::string literal;
};

// gtest prints a failing case by its name instead of its raw bytes, so cases that hold GBK bytes
// still read plainly.
void PrintTo(const LiteralCase& c, std::ostream* os) { *os << c.name; }

class PatternLiteral : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(PatternLiteral, IsTheTextEveryMatchStartsWith) {
    EXPECT_EQ(leadingLiteral(GetParam().pattern), GetParam().literal);
}

// The literal stops before a group, before a quantified character, before a letter escape such as
// \d, and is empty at a top-level "|". A double-byte character stays whole, so the "\x5B" after
// "\xB0" is never read as "[".
INSTANTIATE_TEST_SUITE_P(
    Cases, PatternLiteral,
    ::testing::Values(LiteralCase{"UpToTheFirstGroup", "<h2><a href=\"-(.*?)\" target", "<h2><a href=\"-"},
                      LiteralCase{"EscapedPunctuation", "\\[b\\]x(y)", "[b]x"},
                      LiteralCase{"QuantifiedLastCharacter", "abx+y", "ab"},
                      LiteralCase{"QuantifierAfterTheGroup", "ab(c)*", "ab"},
                      LiteralCase{"LetterEscapeEnds", "ab\\d+", "ab"},
                      LiteralCase{"AnchorPassedOver", "^<li>(.*)", "<li>"},
                      LiteralCase{"GbkCharacterIsOne", "\xCE\xC4\xBC\xFE?x", "\xCE\xC4"},
                      LiteralCase{"GbkTrailThatLooksLikeABracket", "\xB0\x5B(x)", "\xB0\x5B"},
                      LiteralCase{"TopLevelAlternative", "ab|cd", ""},
                      LiteralCase{"AlternativeInAGroupKeepsThePrefix", "ab(c|d)", "ab"},
                      LiteralCase{"StartsWithAGroup", "(a)b", ""},
                      LiteralCase{"WholePatternLiteral", "abc", "abc"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha
