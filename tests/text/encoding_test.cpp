// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "text/encoding.h"
#include "text/fast_codec.h"
#include "text/icu_codec.h"
#include "text/keyword_escape.h"

namespace musha {
namespace {

using namespace std::string_literals;

struct EscapeCase {
    std::string keyword;
    std::string escaped;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << '"' << c.escaped << '"'; }

class EscapeKeyword : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeKeyword, Escapes) { EXPECT_EQ(escapeKeyword(GetParam().keyword), GetParam().escaped); }

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeKeyword,
    ::testing::Values(EscapeCase{"abc", "abc"}, EscapeCase{"a b", "a b"}, EscapeCase{"a+b", "a%2Bb"},
                      EscapeCase{"100%", "100%25"}, EscapeCase{"x_y-z.txt", "x%5Fy%2Dz%2Etxt"},
                      EscapeCase{"&=?/#", "%26%3D%3F%2F%23"}, EscapeCase{"`~\\|\"'", "%60%7E%5C%7C%22%27"},
                      // Two hexadecimal digits each, so the next character cannot merge into the byte.
                      EscapeCase{"a\tb\nc\rd", "a%09b%0Ac%0Dd"}, EscapeCase{"\t1", "%091"},
                      // 中文 abc
                      EscapeCase{"\xD6\xD0\xCE\xC4 abc", "%E4%B8%AD%E6%96%87 abc"},
                      // A trail byte below 0x80 stays with its lead: 丂 is 81 40, and 0x40 ("@") alone would be escaped.
                      EscapeCase{"\x81\x40x", "%E4%B8%82x"},
                      // DEL and other control characters stay as they are.
                      EscapeCase{"\x7F\x01", "\x7F\x01"}, EscapeCase{"", ""}));

// A site that wants its keyword in GBK bytes, or its blanks written out: the rest as by default.
TEST(EscapeKeywordFor, GbkBytesAndBlanksAsTheSiteWantsThem) {
    using E = KeywordEscaping;
    const std::string keyword = "\xD6\xD0\xCE\xC4 a+b";  // 中文 a+b
    EXPECT_EQ(escapeKeyword(keyword, {E::Encoding::Gbk, E::Blank::AsIs}), "%D6%D0%CE%C4 a%2Bb");
    EXPECT_EQ(escapeKeyword(keyword, {E::Encoding::Gbk, E::Blank::Plus}), "%D6%D0%CE%C4+a%2Bb");
    EXPECT_EQ(escapeKeyword(keyword, {E::Encoding::Utf8, E::Blank::Percent20}), "%E4%B8%AD%E6%96%87%20a%2Bb");
    EXPECT_EQ(escapeKeyword("\x81\x40", {E::Encoding::Gbk, E::Blank::AsIs}), "%81%40");  // 丂, its trail byte too
}

TEST(Encoding, Utf8ToGbk) {
    EXPECT_EQ(utf8ToGbk("\xE4\xB8\xAD"), "\xD6\xD0");                        // 中
    EXPECT_EQ(utf8ToGbk("ab\xE4\xB8\xAD"), "ab\xD6\xD0");                    // ends with a multi-byte character
    EXPECT_EQ(utf8ToGbk("ab\0cd"s), "ab");                                   // ends before a zero byte
    EXPECT_EQ(utf8ToGbk(""), "");
    EXPECT_EQ(utf8ToGbk("a\xFF" "b"), "a?b");                                // invalid UTF-8
    EXPECT_EQ(utf8ToGbk("a\xE4\xB8"), "a?");                                 // cut inside a character
    EXPECT_EQ(utf8ToGbk("\xC3\xA9\xF0\x9F\x98\x80"), "\xA8\xA6?");           // é is in GBK, an emoji is not
    EXPECT_EQ(utf8ToGbk("\xE2\x82\xAC"), "\x80");                            // the euro sign of code page 936
}

TEST(Encoding, GbkToUtf8AndUtf16EndInOneZero) {
    EXPECT_EQ(gbkToUtf8("\xD6\xD0"), "\xE4\xB8\xAD\0"s);
    EXPECT_EQ(gbkToUtf8(""), "\0"s);
    EXPECT_EQ(gbkAsUtf8("a\xD6\xD0"), "a\xE4\xB8\xAD");
    EXPECT_EQ(gbkToUtf16("a\xD6\xD0"), "a\0\x2D\x4E\0\0"s);
    EXPECT_EQ(gbkToUtf16(""), "\0\0"s);
    EXPECT_EQ(gbkToUtf16("ab\0cd"s), "a\0b\0\0\0"s);
}

TEST(Encoding, Utf16ToGbk) {
    EXPECT_EQ(utf16ToGbk("a\0\x2D\x4E\0\0z\0"s), "a\xD6\xD0");  // stops at the zero unit
    EXPECT_EQ(utf16ToGbk("\x3D\xD8" "a\0"s), "?a");              // an unpaired surrogate
    EXPECT_EQ(utf16ToGbk("\xAC\x20"s), "\x80");                  // no terminating zero unit: converted whole
}

TEST(Encoding, UnicodeToGbkStopsWhereGbkEnds) {
    EXPECT_EQ(unicodeToGbk("\x2D\x4E" "a\0"s), "\xD6\xD0" "a");
    EXPECT_EQ(unicodeToGbk("\x2D\x4E\xFF\x00" "a\0"s), "\xD6\xD0");  // U+00FF is not in GBK: the text ends
    EXPECT_EQ(unicodeToGbk("a\0\0\0b\0"s), "a");                       // so does a zero unit
    EXPECT_EQ(unicodeToGbk("a\0b"s), "a");                             // an odd last byte is ignored
}

TEST(Encoding, ConvertsFromManyThreadsAtOnce) {
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                if (utf8ToGbk("\xE4\xB8\xAD\xE6\x96\x87") != "\xD6\xD0\xCE\xC4") ++wrong;
                if (gbkAsUtf8("\xD6\xD0\xCE\xC4") != "\xE4\xB8\xAD\xE6\x96\x87") ++wrong;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace musha

namespace musha {
namespace {

// The table-driven conversions must give exactly what ICU gives, for any bytes at all.
TEST(FastCodec, AgreesWithIcuOnAnyInput) {
    std::mt19937 random(20141);
    const std::string pieces[] = {"a", "<b>", "\xD6\xD0", "\xCE\xC4", "\x81\x40", "\x80", "\xFF", "\xA1\xA1",
                                  "\xE4\xB8\xAD", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xED\xA0\x80", "\xC0\xAF",
                                  "\xE4\xB8", "\xFE\xFE", "\x81\x7F", "\x81\x30\x81\x30", "\n", "\x7F"};
    for (int round = 0; round < 3000; ++round) {
        std::string input;
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) {
            if (random() % 4 == 0)
                input.push_back(static_cast<char>(1 + random() % 255));
            else
                input += pieces[random() % std::size(pieces)];
        }
        if (round % 10 == 0) input.insert(0, 600, 'a');  // a text too long to be converted on the stack
        ASSERT_EQ(fast::gbkToUtf8(input), icu::gbkToUtf8(input)) << ::testing::PrintToString(input);
        ASSERT_EQ(fast::utf8ToGbk(input), icu::utf8ToGbk(input)) << ::testing::PrintToString(input);
    }
}

TEST(FastCodec, EveryDoubleByteCharacterRoundTripsAsIcuSays) {
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        std::string row;
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            row.push_back(static_cast<char>(lead));
            row.push_back(static_cast<char>(trail));
            row.push_back(' ');
        }
        const std::string utf8 = icu::gbkToUtf8(row);
        ASSERT_EQ(fast::gbkToUtf8(row), utf8) << lead;
        ASSERT_EQ(fast::utf8ToGbk(utf8), icu::utf8ToGbk(utf8)) << lead;
    }
}

}  // namespace
}  // namespace musha
