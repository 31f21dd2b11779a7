#include "text/gbk_text.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace musha {

namespace {

constexpr char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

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

constexpr char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The bytes a needle's first and last byte may be, each one of two.
struct PairFilter {
    char first, firstOther, last, lastOther;
    bool passes(const char* at, std::size_t width) const {
        return (at[0] == first || at[0] == firstOther) && (at[width - 1] == last || at[width - 1] == lastOther);
    }
};

// The first offset at or after `from` where a needle of `width` bytes passes `filter` and `equal(pointer)`
// holds; npos when there is none. The filter is applied to sixteen offsets at a time (SSE2, which every
// x86-64 has): the first and the last byte together are rare in page text even where each alone is
// common, so few offsets reach the full comparison.
template <typename Equal>
std::size_t findFiltered(std::string_view haystack, std::size_t from, std::size_t width, const PairFilter& filter,
                         Equal equal) {
    if (width > haystack.size() || from > haystack.size() - width) return npos;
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
    return npos;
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
    const PairFilter filter{needle.front(), needle.front(), needle.back(), needle.back()};
    return firstOnBoundary(haystack, from, [&](std::size_t start) {
        return findFiltered(haystack, start, needle.size(), filter, [&](const char* at) {
            return std::memcmp(at, needle.data(), needle.size()) == 0;
        });
    });
}

std::size_t findGbkIgnoringCase(std::string_view haystack, std::string_view needle, std::size_t from) {
    if (needle.empty() || from >= haystack.size()) return npos;
    // Both spellings of the end bytes pass the filter (of a double-byte character too: it only has to let
    // every occurrence through); the comparison decides.
    const PairFilter filter{lowerAscii(needle.front()), upperAscii(needle.front()), lowerAscii(needle.back()),
                            upperAscii(needle.back())};
    return firstOnBoundary(haystack, from, [&](std::size_t start) {
        return findFiltered(haystack, start, needle.size(), filter,
                            [&](const char* at) { return equalsIgnoringCase(at, needle); });
    });
}

std::string_view untilZero(std::string_view text) {
    const std::size_t zero = text.find('\0');
    return zero == npos ? text : text.substr(0, zero);
}

}  // namespace musha
