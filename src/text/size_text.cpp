// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/size_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace musha {

std::string sizeTextOfBytes(std::uint64_t bytes) {
    static constexpr std::array<std::string_view, 6> kUnits{"B", "KB", "MB", "GB", "TB", "PB"};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    while (value >= 1024 && unit + 1 < kUnits.size()) {
        value *= 1.0 / 1024;  // exact: a power of two (and a product, where a quotient takes many cycles)
        ++unit;
    }
    // Rounded to two decimals as printf's "%.2f" rounds the exact value: to nearest, a tie to the even
    // digit; in integers rather than by printf, since a size is written for each of thousands of rows.
    // The value is 0, or at least 1 and so has no bit below 2^-52: its fraction in 2^-52ths is whole.
    const auto wholeUnits = static_cast<std::uint64_t>(value);  // the value is not negative: cut is floor
    const auto whole = static_cast<double>(wholeUnits);
    const auto fraction = static_cast<std::uint64_t>((value - whole) * 0x1p52);
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 51;
    const std::uint64_t scaled = fraction * 100;  // below 2^59
    std::uint64_t hundredths = wholeUnits * 100 + (scaled >> 52);
    const std::uint64_t rest = scaled & ((kHalf << 1) - 1);
    if (rest > kHalf || (rest == kHalf && hundredths % 2 == 1)) ++hundredths;

    std::array<char, 32> digits{};
    char* end = std::to_chars(digits.data(), digits.data() + digits.size(), hundredths / 100).ptr;
    if (const std::uint64_t cents = hundredths % 100; cents != 0) {
        *end++ = '.';
        *end++ = static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0) *end++ = static_cast<char>('0' + cents % 10);
    }
    *end++ = ' ';
    end = std::copy(kUnits[unit].begin(), kUnits[unit].end(), end);
    return std::string(digits.data(), end);
}

}  // namespace musha
