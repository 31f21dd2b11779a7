// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/gbk_text.h"

#include <algorithm>
#include <cstring>

#include "text/byte_search.h"

namespace musha {

namespace {

// Whether `at` starts a character, given that `boundary` (<= at) does. A byte below 0x80 is a whole
// character or the second byte of one, so a character always starts right after it: only the run of
// lead-range bytes just before `at` decides, by its parity.
bool startsCharacter(std::string_view text, std::size_t boundary, std::size_t at) {
    std::size_t highBytes = 0;
    while (at > boundary && isLeadByte(text[at - 1])) {
        --at;
        ++highBytes;
    }
    return highBytes % 2 == 0;
}

// Needle comparison at a character start: ASCII letters of single-byte characters without regard to case,
// double-byte characters exactly.
bool equalsIgnoringCase(const char* text, std::string_view needle) {
    for (std::size_t i = 0; i < needle.size(); ++i) {
        if (isLeadByte(needle[i])) {
            if (text[i] != needle[i]) return false;
            if (++i < needle.size() && text[i] != needle[i]) return false;
        } else if (lowerAscii(text[i]) != lowerAscii(needle[i])) {
            return false;
        }
    }
    return true;
}

// Finds candidates with `findCandidate(from)` (any byte offset, ascending) and keeps the first one that
// starts a character. The known boundary only moves forward, so the whole walk stays linear.
template <typename FindCandidate>
std::size_t firstOnBoundary(std::string_view haystack, std::size_t from, FindCandidate findCandidate) {
    std::size_t boundary = from;
    std::size_t at = findCandidate(from);
    while (at != npos) {
        if (startsCharacter(haystack, boundary, at)) return at;
        // `at` is the second byte of a character, so the next character starts right after it.
        boundary = at + 1;
        at = findCandidate(boundary);
    }
    return npos;
}

}  // namespace

std::size_t findGbk(std::string_view haystack, std::string_view needle, std::size_t from) {
    if (needle.empty() || from >= haystack.size()) return npos;
    return firstOnBoundary(haystack, from, [&](std::size_t start) {
        return findFiltered(haystack, start, needle.size(), PairFilter::exact(needle), [&](const char* at) {
            return std::memcmp(at, needle.data(), needle.size()) == 0;
        });
    });
}

std::size_t findGbkIgnoringCase(std::string_view haystack, std::string_view needle, std::size_t from) {
    if (needle.empty() || from >= haystack.size()) return npos;
    // Both spellings of the end bytes pass the filter (of a double-byte character too: it only has to let
    // every occurrence through); the comparison decides.
    return firstOnBoundary(haystack, from, [&](std::size_t start) {
        return findFiltered(haystack, start, needle.size(), PairFilter::eitherCase(needle),
                            [&](const char* at) { return equalsIgnoringCase(at, needle); });
    });
}

std::string_view untilZero(std::string_view text) {
    const std::size_t zero = text.find('\0');
    return zero == npos ? text : text.substr(0, zero);
}

}  // namespace musha
