// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/size_bytes.h"

#include <cmath>

#include "text/byte_search.h"

namespace musha {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view withoutBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// 1024 to the power of the unit letter's place; nullopt for a letter that is no unit.
std::optional<int> unitPower(char letter) {
    switch (lowerAscii(letter)) {
        case 'b': return 0;
        case 'k': return 1;
        case 'm': return 2;
        case 'g': return 3;
        case 't': return 4;
        case 'p': return 5;
        default: return std::nullopt;
    }
}

// The power of a whole unit text ("GB", "gib", "M", "B", ""); nullopt for anything else.
std::optional<int> unitOf(std::string_view unit) {
    if (unit.empty()) return 0;
    const std::optional<int> power = unitPower(unit.front());
    if (!power) return std::nullopt;
    std::string_view rest = unit.substr(1);
    if (*power == 0) return rest.empty() ? power : std::nullopt;
    if (!rest.empty() && lowerAscii(rest.front()) == 'i') rest.remove_prefix(1);
    if (rest.empty() || (rest.size() == 1 && lowerAscii(rest.front()) == 'b')) return power;
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> parseSizeBytes(std::string_view sizeText) {
    const std::string_view text = withoutBlanks(sizeText);
    // The number: digits with "," between groups and at most one "." followed by digits. Its whole part
    // is also kept as an integer, so that a whole number of bytes (or of a unit) is read exactly.
    std::uint64_t whole = 0;
    bool wholeFits = true;
    double value = 0;
    double fraction = 0;
    double scale = 1;
    bool digits = false, point = false;
    std::size_t at = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (isAsciiDigit(c)) {
            digits = true;
            if (point) {
                scale /= 10;
                fraction += (c - '0') * scale;
            } else {
                value = value * 10 + (c - '0');
                const auto digit = static_cast<std::uint64_t>(c - '0');
                if (whole > (UINT64_MAX - digit) / 10) wholeFits = false;
                else whole = whole * 10 + digit;
            }
        } else if (c == ',' && digits && !point && at + 1 < text.size() && isAsciiDigit(text[at + 1])) {
            continue;
        } else if (c == '.' && !point && at + 1 < text.size() && isAsciiDigit(text[at + 1])) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return std::nullopt;
    const std::optional<int> power = unitOf(withoutBlanks(text.substr(at)));
    if (!power) return std::nullopt;
    if (!point && wholeFits) {
        const int shift = 10 * *power;
        if (whole > (UINT64_MAX >> shift)) return std::nullopt;  // beyond what 64 bits hold
        return whole << shift;
    }
    const double bytes = (value + fraction) * std::pow(1024.0, *power);
    if (!(bytes < 1.8e19)) return std::nullopt;  // beyond what 64 bits hold
    return static_cast<std::uint64_t>(bytes);
}

}  // namespace musha
