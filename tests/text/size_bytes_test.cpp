// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/size_bytes.h"

#include <gtest/gtest.h>

#include "../text/gbk_literal.h"
#include "text/size_text.h"

namespace musha {
namespace {

using testing::gbk;

// Units are binary, so "1,024 KB" is exactly one MiB, and fractions are a double times the unit,
// cut toward zero.
TEST(SizeBytes, SizeCellsAsSitesWriteThem) {
    constexpr std::uint64_t KiB = 1024, MiB = KiB * 1024, GiB = MiB * 1024;
    const struct {
        std::string cell;
        std::optional<std::uint64_t> bytes;
    } cases[] = {
        {"1.5 GB", GiB * 3 / 2},
        {"698 MB", 698 * MiB},
        {"24.2MB", static_cast<std::uint64_t>(24.2 * MiB)},
        {"1,024 KB", MiB},
        {"3.2 GiB", static_cast<std::uint64_t>(3.2 * GiB)},
        {"  2 gb ", 2 * GiB},
        {"700M", 700 * MiB},
        {"1 TB", GiB * 1024},
        {"512 B", 512},
        {"4096", 4096},
        {gbk("未知"), std::nullopt},
        {gbk("找不到左边的文本"), std::nullopt},
        {"", std::nullopt},
        {"GB", std::nullopt},
        {"1.5 GBs", std::nullopt},
        {"1.5 XB", std::nullopt},
        {"1.2.3 GB", std::nullopt},
        {"1 GB 2", std::nullopt},
        {"-1 GB", std::nullopt},
        {",5 MB", std::nullopt},
        {"99999999999999999999 PB", std::nullopt},
        // A whole number is read exactly, also past what a double holds exactly.
        {"1234567891", 1234567891},
        {"1,234,567,891 B", 1234567891},
        {"9007199254740993", 9007199254740993ULL},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt},
        {"16384 PB", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseSizeBytes(c.cell), c.bytes) << c.cell;
}

// Bytes are written in the largest unit that keeps the number at least 1, with up to two decimals.
TEST(SizeBytes, BytesWrittenAsTextAndReadBack) {
    const struct {
        std::uint64_t bytes;
        std::string text;
    } cases[] = {
        {0, "0 B"},
        {512, "512 B"},
        {1024, "1 KB"},
        {1610612736, "1.5 GB"},
        {731906048, "698 MB"},
        {25375539, "24.2 MB"},
        {1179648, "1.12 MB"},  // 1.125: a tie goes to the even digit
        {1048575, "1024 KB"},  // 1023.999 rounds up, and stays in its unit
        {5ULL << 50, "5 PB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sizeTextOfBytes(c.bytes), c.text);
        const auto back = parseSizeBytes(c.text);
        ASSERT_TRUE(back.has_value()) << c.text;
        // Two decimals lose precision, so the read-back may differ by up to 0.5%: "1.12 MB" reads
        // as 1174405 against 1179648, a gap of 5243 within the 5898 allowed.
        EXPECT_LE(*back > c.bytes ? *back - c.bytes : c.bytes - *back, c.bytes / 200) << c.text;  // two decimals
    }
    // The largest value is written as "16384 PB", which the parser refuses, so it stays out of the
    // read-back loop.
    EXPECT_EQ(sizeTextOfBytes(UINT64_MAX), "16384 PB");
}

}  // namespace
}  // namespace musha
