// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/size_text.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace musha {

std::string sizeTextOfBytes(std::uint64_t bytes) {
    static constexpr std::array<std::string_view, 6> kUnits{"B", "KB", "MB", "GB", "TB", "PB"};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    while (value >= 1024 && unit + 1 < kUnits.size()) {
        value /= 1024;
        ++unit;
    }
    std::array<char, 32> digits{};
    std::snprintf(digits.data(), digits.size(), "%.2f", value);
    std::string text = digits.data();
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text + " " + std::string(kUnits[unit]);
}

}  // namespace musha
