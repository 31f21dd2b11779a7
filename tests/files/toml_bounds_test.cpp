// SPDX-License-Identifier: GPL-3.0-or-later
// The bounds checked before the TOML parser sees a text: texts within them pass whatever their strings and
// comments hold, and each text past them gives its one fault with its line.
#include "files/toml_bounds.h"

#include <gtest/gtest.h>

#include <string>

#include <toml++/toml.h>

namespace musha {
namespace {

std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

const std::string kDots32 = "a" + repeated(".a", 31);  // a key of 32 parts, the most allowed

struct PassingText {
    const char* name;
    std::string text;
};

void PrintTo(const PassingText& c, std::ostream* os) { *os << c.name; }

class WithinBounds : public ::testing::TestWithParam<PassingText> {};

// Each text is also one the parser takes, so the scanner's reading of it matches TOML's.
TEST_P(WithinBounds, PassesAndParses) {
    EXPECT_EQ(checkTomlBounds(GetParam().text), std::nullopt) << checkTomlBounds(GetParam().text)->problem;
    EXPECT_NO_THROW(toml::parse(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Table, WithinBounds,
    ::testing::Values(
        PassingText{"DotsInALiteralString", "regex = '" + repeated("a.", 100) + "'\n"},
        PassingText{"DotsInABasicStringWithEscapes", "s = \"\\\"" + repeated(".", 100) + "\\\\\"\nt = 1\n"},
        PassingText{"DotsInMultiLineStrings",
                    "s = \"\"\"\n" + repeated("a.b\n", 40) + "\\\"\"\"\"\"\"\nt = '''\n[" + repeated("x.", 40) + "]\n'''''\n"},
        PassingText{"DotsInAComment", "# " + repeated("a.", 100) + "\nkey = 1 # " + repeated("[", 100) + "\n"},
        PassingText{"BracketsInStringsOfALongList", "list = [\n" + repeated("  '[[{{',\n", 100) + "]\n"},
        PassingText{"QuotedKeyPartsWithDots", "\"" + repeated("a.", 50) + "\".'b.c' = 1\n"},
        PassingText{"KeyOf32Parts", kDots32 + " = 1\n[b" + repeated(".b", 31) + "]\n"},
        PassingText{"FloatsAndDates", "[t]\nf = 1.5\nd = 1979-05-27T07:32:00.999Z\nlist = [1.5, 2.5]\n"},
        PassingText{"NestedWithinDepth", "a = " + repeated("[", 63) + repeated("]", 63) + "\n" + "b = " +
                                             repeated("{x = ", 63) + "1" + repeated("}", 63) + "\n"},
        PassingText{"EmptyInlineTablesAndLists", "a = {}\nb = []\nc = [{}, {d = []}]\n"},
        PassingText{"NonAsciiInStringsAndComments", "# café 。\nname = \"café 乐搜\" # ü\ns = '''\né'''\n"},
        PassingText{"DatesWithASpace", "d = 1979-05-27 07:32:00\ne = 1979-05-27 # 'é'\nf = [1979-05-27, 'é']\n"},
        PassingText{"LineEndingBackslashBeforeChinese", "s = \"\"\"a \\\n   中文。\"\"\"\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FaultyText {
    const char* name;
    std::string text;
    std::size_t line;
    std::string problem;
};

void PrintTo(const FaultyText& c, std::ostream* os) { *os << c.name; }

class PastBounds : public ::testing::TestWithParam<FaultyText> {};

TEST_P(PastBounds, GiveTheirFaultAndLine) {
    const auto fault = checkTomlBounds(GetParam().text);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->line, GetParam().line);
    EXPECT_EQ(fault->problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PastBounds,
    ::testing::Values(
        FaultyText{"KeyOf33Parts", "x = 1\n" + kDots32 + ".a = 1\n", 2, "a key of more than 32 dotted parts"},
        FaultyText{"DeepDottedKey", "a" + repeated(".a", 50'000) + " = 1\n", 1, "a key of more than 32 dotted parts"},
        FaultyText{"DeepHeader", "# first\n[" + repeated("a.", 200'000) + "a]\n", 2,
                   "a table header of more than 32 dotted parts"},
        FaultyText{"DeepArrayHeader", "[[" + kDots32 + ".a]]\n", 1, "a table header of more than 32 dotted parts"},
        FaultyText{"DeepKeyInAnInlineTable", "t = {x = 1, " + kDots32 + ".a = 2}\n", 1,
                   "a key of more than 32 dotted parts"},
        FaultyText{"DeepLists", "a = " + repeated("[", 65) + repeated("]", 65) + "\n", 1,
                   "tables and lists nested more than 64 deep"},
        FaultyText{"DeepInlineTables", "s = 'x.y'\nb = " + repeated("{x = ", 100) + "1" + repeated("}", 100) + "\n", 2,
                   "tables and lists nested more than 64 deep"},
        FaultyText{"DeepListsOverLines", "a = [\n" + repeated("[\n", 100), 64, "tables and lists nested more than 64 deep"},
        FaultyText{"HeaderAndKeyTogether", "[" + kDots32 + "]\nz = 1\n" + kDots32 + " = [1]\n", 3,
                   "tables and lists nested more than 64 deep"},
        FaultyText{"NonAsciiBareKey", "x = 1\ncafé = 1\n", 2, "a non-ASCII character outside quotes and comments (U+00E9)"},
        FaultyText{"NonAsciiAfterAValue", "a = 1\u0464\n", 1, "a non-ASCII character outside quotes and comments (U+0464)"},
        FaultyText{"NonAsciiInAHeader", "[a.\u3001]\n", 1, "a non-ASCII character outside quotes and comments (U+3001)"},
        FaultyText{"UndecidedCharacterAfterABackslash", "s = \"\"\"a \\\n\n   \u00e9\"\"\"\n", 1,
                   "U+00E9 after a backslash in a multi-line string, which the TOML reader cannot take"},
        FaultyText{"QuoteInsideABareValue", "a = 1x'\u00e9'\n", 1,
                   "a non-ASCII character outside quotes and comments (U+00E9)"},
        FaultyText{"DateSpaceDigitIsOneValue", "d = 1979-05-27 0'\u00e9'\n", 1,
                   "a non-ASCII character outside quotes and comments (U+00E9)"},
        FaultyText{"UndecidedCharacterAfterABackslashAndAWideBlank", "s = \"\"\"a \\\n\u3000\u3001\"\"\"\n", 1,
                   "U+3001 after a backslash in a multi-line string, which the TOML reader cannot take"},
        FaultyText{"TooLarge", std::string((1u << 20) + 1, '#'), 0, "is larger than 1 MiB"}),
    [](const auto& info) { return std::string(info.param.name); });

// Inputs the fuzz target found, on which the parser reached code marked unreachable: U+049D after a value,
// and U+041A in what the parser reads as one bare value though it holds quotes.
TEST(TomlBounds, RefusesWhatTheParserCannotJudge) {
    const std::string afterAValue("a.b.c.d.e = 1w\0\0\xd2\x9d\xd1\xa4 [2= []}}}\n", 31);
    ASSERT_TRUE(checkTomlBounds(afterAValue).has_value());
    EXPECT_EQ(checkTomlBounds(afterAValue)->problem, "a non-ASCII character outside quotes and comments (U+049D)");
    const std::string inABareValue(
        "a.b.c= [[2ba..c+" "\0\0\0\0" "a..c+le1" "\0" "4" "\0\0\0\0\0\0" "'''" "\0" ".d" "\xd0\x9a" " = N{a= ", 52);
    ASSERT_TRUE(checkTomlBounds(inABareValue).has_value());
    EXPECT_EQ(checkTomlBounds(inABareValue)->problem, "a non-ASCII character outside quotes and comments (U+041A)");
}

TEST(TomlBounds, SizesAreWrittenInTheLargestWholeUnit) {
    EXPECT_EQ(byteSizeText(1u << 20), "1 MiB");
    EXPECT_EQ(byteSizeText(64u << 20), "64 MiB");
    EXPECT_EQ(byteSizeText(512u << 10), "512 KiB");
    EXPECT_EQ(byteSizeText(100), "100 bytes");
}

}  // namespace
}  // namespace musha
