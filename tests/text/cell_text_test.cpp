// SPDX-License-Identifier: GPL-3.0-or-later
// Cells made of UTF-8 text and info-hashes in lower case, tested eight bytes at a time: each against the
// same rule read byte by byte, for every byte value at every place of a word and of the tail.
#include "text/cell_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "text/encoding.h"
#include "text/hex_hash.h"

namespace musha {
namespace {

TEST(CellText, EveryByteAnywhereIsConvertedAndBlankedByItsOwnRule) {
    for (int byte = 0; byte < 256; ++byte)
        for (std::size_t at = 0; at < 19; ++at) {  // two words and a tail of three
            std::string utf8(19, 'a');
            utf8[at] = static_cast<char>(byte);
            Text expected = "x" + utf8ToGbk(utf8);
            std::replace_if(expected.begin(), expected.end(), isControlByte, ' ');
            Text cell = "x";
            appendUtf8Cell(cell, utf8);
            ASSERT_EQ(cell, expected) << "byte " << byte << " at " << at;
        }
}

TEST(CellText, ChineseTextBecomesGbkAndItsControlsBlanks) {
    Text cell;
    appendUtf8Cell(cell, "\xE7\x94\xB5\xE5\xBD\xB1\t1080p\n");  // 电影, a tab, a line break
    EXPECT_EQ(cell, "\xB5\xE7\xD3\xB0 1080p ");
    cell.clear();
    appendUtf8Cell(cell, std::string("a\0b", 3));  // up to the first zero byte, as utf8ToGbk
    EXPECT_EQ(cell, "a");
}

TEST(HexHash, EveryByteAnywhereIsADigitOrSpoilsTheHash) {
    const std::string hash = "0123456789abcdefABCDEF0123456789abcdefAB";
    std::string lower = hash;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'F' ? c + 32 : c; });
    EXPECT_EQ(lowerHexHash(hash), lower);
    for (int byte = 0; byte < 256; ++byte)
        for (std::size_t at = 0; at < hash.size(); ++at) {
            std::string text = hash;
            text[at] = static_cast<char>(byte);
            const char c = static_cast<char>(byte);
            const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            std::string expected = lower;
            expected[at] = c >= 'A' && c <= 'F' ? static_cast<char>(c + 32) : c;
            ASSERT_EQ(lowerHexHash(text), digit ? expected : "") << "byte " << byte << " at " << at;
        }
    EXPECT_EQ(lowerHexHash(hash.substr(1)), "");
    EXPECT_EQ(lowerHexHash(hash + "0"), "");
}

}  // namespace
}  // namespace musha
