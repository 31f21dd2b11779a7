// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "gbk_literal.h"
#include "text/text_helpers.h"

namespace musha {
namespace {

using testing::gbk;

const Text kMissing(kLeftMarkerMissing);

TEST(TextBetween, Cases) {
    struct Case {
        std::string source, left, right;
        long start;
        std::string expected;
    };
    const Case cases[] = {
        {"a<b>1.2 GB</b>", "<B>", "</B>", 0, "1.2 GB"},  // markers in other letter case
        {"no markers", "<b>", "</b>", 0, kMissing},
        {"a<b>1.2 GB", "<b>", "</b>", 0, ""},        // no right marker after the left one
        {"a<b>", "<b>", "</b>", 0, ""},              // left marker at the very end
        {"</b>a<b>x</b>", "<b>", "</b>", 0, "x"},    // an earlier right marker is not used
        {"<b></b>", "<b>", "</b>", 0, ""},           // markers touch
        {"<b>1</b><b>2</b>", "<b>", "</b>", 5, "2"}, // the start position is 1-based
        {"<b>1</b><b>2</b>", "<b>", "</b>", -3, "1"},
        {"<b>1</b>", "<b>", "</b>", 100, kMissing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textBetween(c.source, c.left, c.right, c.start), c.expected) << c.source;
}

TEST(TextBetween, NeverMatchesAcrossADoubleByteBoundary) {
    // "\xB0\x5B" is one character whose second byte is "[": the marker "[" must not be found inside it.
    EXPECT_EQ(textBetween("\xB0[x[y]", "[", "]"), "y");
    // Nor does letter-case folding touch a second byte: 丂 (81 40) and "\x81\x60" are different characters.
    EXPECT_EQ(textBetween("\x81\x40" "a", "\x81\x60", "a"), kMissing);
    EXPECT_EQ(textBetween(gbk("大小：<b>1 GB</b>"), gbk("大小：<B>"), "</b>"), "1 GB");
}

TEST(ReplaceWords, Cases) {
    struct Case {
        std::string source, words, replacement, expected;
    };
    const Case cases[] = {
        // A tag given as the word list acts as its blank-separated pieces; the blank of the tag stays.
        {"a<font color=\"red\">b", "<font color=\"red\">", "", "a b"},
        {"<font size=2>x</font>", "<font color=\"red\">", "", " size=2>x</font>"},
        {"[a][b]", "[", ".", ".a].b]"},
        {"a\\b\\\\c", "\\", "", "abc"},
        {"aaa", "aa", "b", "ba"},                 // no overlap
        {"abab", "ab", "abab", "abababab"},       // inserted text is not searched again
        {"Show.php?m=1", "Show.php?m=", "-", "-1"},
        {"ABC abc", "abc", "x", "ABC x"},         // case matters
        {"abc", "", "x", "abc"},                  // nothing to replace
        {"abc", "   ", "x", "abc"},
        {"a b c", "  b  ", "x", "a x c"},         // pieces are trimmed, empty pieces skipped
    };
    for (const auto& c : cases) EXPECT_EQ(replaceWords(c.source, c.words, c.replacement), c.expected) << c.words;
}

TEST(ReplaceWords, TrimsFullWidthBlanksAndRespectsCharacters) {
    EXPECT_EQ(replaceWords(gbk("资源下载"), gbk("　资源　"), ""), gbk("下载"));
    // "\xA3\xB0\xA1" + "\xA1": the word "\xB0\xA1" straddles two characters and must not match.
    EXPECT_EQ(replaceWords("\xA3\xB0\xA1\xA1", "\xB0\xA1", "x"), "\xA3\xB0\xA1\xA1");
    EXPECT_EQ(replaceWords("\xA3\xB0\xB0\xA1", "\xB0\xA1", "x"), "\xA3\xB0x");
}

TEST(UnescapeJson, Cases) {
    struct Case {
        std::string source, expected;
    };
    const Case cases[] = {
        {"\\u4e2d", "\xD6\xD0"},                            // 中
        {"a\\u4E2Db", "a\xD6\xD0" "b"},
        {"\\u003c\\u0022\\u00e9", "\\u003c\\u0022\\u00e9"},  // below 255: left as they are
        {"x\\u00ffy", "xy"},                                // 255 is a character GBK lacks: dropped
        {"a\\/b\\\"c", "a/b\\\"c"},                         // "\/" becomes "/", other escapes stay
        {"\\U4e2d", "\\U4e2d"},                             // a capital U starts no escape
        {"end\\u4e", "end\\u4e"},                           // short value below 255 at the end
        {"end\\u", "end\\u"},
        {"\\u4e2d\\u6587", "\xD6\xD0\xCE\xC4"},
    };
    for (const auto& c : cases) EXPECT_EQ(unescapeJson(c.source), c.expected) << c.source;
}

TEST(UnescapeJson, BackslashAsSecondByteStartsNoEscape) {
    // "\x95\x5C" is one character whose second byte is a backslash.
    EXPECT_EQ(unescapeJson("\x95\\u4e2d"), "\x95\\u4e2d");
}

TEST(DecodeUnicodeEscape, Values) {
    EXPECT_EQ(decodeUnicodeEscape("\\u4e2d"), "\xD6\xD0");
    EXPECT_EQ(decodeUnicodeEscape("\\u00fe"), "\\u00fe");  // 254
    EXPECT_EQ(decodeUnicodeEscape("xu4e2d"), "xu4e2d");
    // Letters beyond f count 16 to 35: "\uzzzz" is 0x25553, the units 5553 and 0002.
    EXPECT_EQ(decodeUnicodeEscape("\\uzzzz"), gbk("\xE5\x95\x93") + "\x02");
    // Other characters count with their signed code, so the value goes negative and stays as it is.
    EXPECT_EQ(decodeUnicodeEscape("\\u\xD6\xD0"), "\\u\xD6\xD0");
}

TEST(FindGbk, WalksCharacterByCharacter) {
    const std::string text = "\xB0\x41" "A" "\xB0\x41";
    EXPECT_EQ(findGbk(text, "A", 0), 2u);                // the 0x41 inside the first character is skipped
    EXPECT_EQ(findGbkIgnoringCase(text, "a", 0), 2u);
    EXPECT_EQ(findGbk(text, "\xB0\x41", 1), 3u);         // `from` counts as a character start
    EXPECT_EQ(findGbk(text, "x", 0), npos);
    EXPECT_EQ(findGbkIgnoringCase("xxAbC", "aBc", 0), 2u);
}

// The character-by-character walk written out plainly, against the search that filters sixteen offsets at
// a time: random texts of every length around the block size, needles at their very ends included.
TEST(FindGbk, AgreesWithAPlainWalkOnRandomText) {
    const auto plainFind = [](std::string_view text, std::string_view needle, std::size_t from, bool ignoreCase) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        const auto same = [&](std::size_t at) {
            for (std::size_t i = 0; i < needle.size(); ++i) {
                if (isLeadByte(needle[i])) {  // a double-byte character of the needle: exactly
                    const std::size_t width = std::min<std::size_t>(2, needle.size() - i);
                    if (text.substr(at + i, width) != needle.substr(i, width)) return false;
                    i += width - 1;
                } else if (ignoreCase ? lower(text[at + i]) != lower(needle[i]) : text[at + i] != needle[i]) {
                    return false;
                }
            }
            return true;
        };
        for (std::size_t at = from; at + needle.size() <= text.size(); at += isLeadByte(text[at]) ? 2 : 1)
            if (same(at)) return at;
        return npos;
    };
    const std::string alphabet = "aAbB<>\xB0\xD6\x41";
    std::mt19937 random(11);
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 70, ' '), needle(1 + random() % 4, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        for (char& c : needle) c = alphabet[random() % alphabet.size()];
        if (!text.empty() && random() % 2 == 0) text.replace(text.size() - std::min(text.size(), needle.size()), needle.size(), needle);
        const std::size_t from = text.empty() ? 0 : random() % text.size();
        ASSERT_EQ(findGbk(text, needle, from), plainFind(text, needle, from, false)) << text << " / " << needle;
        ASSERT_EQ(findGbkIgnoringCase(text, needle, from), plainFind(text, needle, from, true)) << text << " / " << needle;
    }
}

}  // namespace
}  // namespace musha
