// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/json_numbers.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace musha {

namespace {

// The bytes a JSON number's text may hold; the run they form is measured from a leading digit or
// minus sign.
bool isNumberByte(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// True when `number` (a JSON number's text) fits a 64-bit integer, signed or not, or a double.
bool fitsMachineNumber(std::string_view number) {
    const char* first = number.data();
    const char* last = number.data() + number.size();
    // Without '.', 'e' or 'E' it is tried as int64, then uint64: "18446744073709551615" fails the
    // first and fits the second.
    if (number.find_first_of(".eE") == std::string_view::npos) {
        std::int64_t whole = 0;
        if (const auto [end, error] = std::from_chars(first, last, whole); error == std::errc() && end == last) return true;
        std::uint64_t positive = 0;
        const auto [end, error] = std::from_chars(first, last, positive);
        return error == std::errc() && end == last;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Only overflow counts as unfit: "1e999999" is nulled, while malformed text is left for the
    // parser to report.
    return error != std::errc::result_out_of_range;
}

}  // namespace

bool nullUnreadableNumbers(std::string& json) {
    bool wrote = false;
    std::size_t at = 0;
    while (at < json.size()) {
        const char c = json[at];
        if (c == '"') {  // a string, to its closing quote: nothing in it is a number
            // A backslash skips the byte after it, so an escaped quote does not end the string.
            for (++at; at < json.size() && json[at] != '"'; ++at)
                if (json[at] == '\\') ++at;
            ++at;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < json.size() && isNumberByte(json[end])) ++end;
        const std::string_view number(json.data() + at, end - at);
        // Texts under four bytes always fit, and "null" needs four bytes of room.
        if (number.size() >= 4 && !fitsMachineNumber(number)) {
            json.replace(at, 4, "null");
            // The rest is blanked so the length holds: "1e999999" becomes "null" and four spaces.
            for (std::size_t blank = at + 4; blank < end; ++blank) json[blank] = ' ';
            wrote = true;
        }
        at = end;
    }
    return wrote;
}

}  // namespace musha
