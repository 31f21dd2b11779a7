// SPDX-License-Identifier: GPL-3.0-or-later
// Where bytes stop being well-formed UTF-8 or GBK.
#include <gtest/gtest.h>

#include <string>

#include "text/gbk_text.h"
#include "text/text_validity.h"

namespace musha {
namespace {

// The byte offset where each reading first fails, or npos when every byte belongs to a whole
// character.
struct ValidityCase {
    const char* name;
    std::string bytes;
    std::size_t firstBadUtf8;
    std::size_t firstBadGbk;
};

// Cases are named in gtest output rather than printed as raw bytes.
void PrintTo(const ValidityCase& c, std::ostream* os) { *os << c.name; }

class TextValidity : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(TextValidity, FindsTheFirstByteThatStartsNoCharacter) {
    const ValidityCase& c = GetParam();
    EXPECT_EQ(firstInvalidUtf8(c.bytes), c.firstBadUtf8);
    EXPECT_EQ(firstInvalidGbk(c.bytes), c.firstBadGbk);
}

// One string is read both ways. In "Utf8Chinese", GBK pairs E4 B8, AD F0 and 9F 98, leaving 80 at
// offset 7 alone. In "Surrogate", ED A0 is a GBK pair but 80 at 2 is not. A 0x7F after 0x81 is no
// trail byte in either reading.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextValidity,
    ::testing::Values(ValidityCase{"Ascii", "abc <b>", npos, npos},
                      ValidityCase{"Empty", "", npos, npos},
                      ValidityCase{"Utf8Chinese", "a\xE4\xB8\xAD\xF0\x9F\x98\x80", npos, 7},
                      ValidityCase{"GbkChinese", "\xD6\xD0\xCE\xC4" "a", 0, npos},
                      ValidityCase{"CutAtTheEnd", "ab\xE4\xB8", 2, npos},
                      ValidityCase{"Overlong", "\xC0\xAF", 0, npos},
                      ValidityCase{"Surrogate", "\xED\xA0\x80", 0, 2},
                      ValidityCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", 0, 2},
                      ValidityCase{"GbkTrailOutOfRange", "a\x81\x7F", 1, 1},
                      ValidityCase{"GbkLeadAlone", "\xFF", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha
