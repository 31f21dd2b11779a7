// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a short needle in a long text by bytes: offsets where the needle's first and last bytes stand the
// right distance apart are picked out sixteen at a time (SSE2, which every x86-64 has; a plain loop
// elsewhere), and only those are compared in full. The first and the last byte together are rare in page
// text even where each alone is common.
//
//   findFiltered(page, 0, needle.size(), PairFilter::exact(needle),
//                [&](const char* at) { return std::memcmp(at, needle.data(), needle.size()) == 0; });
#pragma once

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace musha {

constexpr char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// Whether `text` starts with `lowerPrefix` (lower-case ASCII), whatever the case of its letters.
constexpr bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i)
        if (lowerAscii(text[i]) != lowerPrefix[i]) return false;
    return true;
}

// The bytes a needle's first and last byte may be, each one of two.
struct PairFilter {
    char first, firstOther, last, lastOther;

    static PairFilter exact(std::string_view needle) {
        return {needle.front(), needle.front(), needle.back(), needle.back()};
    }
    // Both spellings of ASCII letters at either end.
    static PairFilter eitherCase(std::string_view needle) {
        return {lowerAscii(needle.front()), upperAscii(needle.front()), lowerAscii(needle.back()),
                upperAscii(needle.back())};
    }
    bool passes(const char* at, std::size_t width) const {
        return (at[0] == first || at[0] == firstOther) && (at[width - 1] == last || at[width - 1] == lastOther);
    }
};

// The first offset at or after `from` where a needle of `width` (> 0) bytes passes `filter` and
// `equal(pointer to that offset)` holds; npos when there is none.
template <typename Equal>
std::size_t findFiltered(std::string_view haystack, std::size_t from, std::size_t width, const PairFilter& filter,
                         Equal equal) {
    if (width > haystack.size() || from > haystack.size() - width) return std::string_view::npos;
    const char* text = haystack.data();
    const std::size_t lastStart = haystack.size() - width;
    std::size_t at = from;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(filter.first), firstOther = _mm_set1_epi8(filter.firstOther);
    const __m128i last = _mm_set1_epi8(filter.last), lastOther = _mm_set1_epi8(filter.lastOther);
    for (; at + 16 <= lastStart + 1; at += 16) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + width - 1));
        const __m128i both = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(heads, firstOther)),
                                           _mm_or_si128(_mm_cmpeq_epi8(tails, last), _mm_cmpeq_epi8(tails, lastOther)));
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(both)); mask != 0; mask &= mask - 1) {
            const std::size_t candidate = at + static_cast<std::size_t>(__builtin_ctz(mask));
            if (equal(text + candidate)) return candidate;
        }
    }
#endif
    for (; at <= lastStart; ++at)
        if (filter.passes(text + at, width) && equal(text + at)) return at;
    return std::string_view::npos;
}

}  // namespace musha
