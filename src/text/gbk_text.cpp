#include "text/gbk_text.h"

#include <algorithm>
#include <cstring>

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
    return firstOnBoundary(haystack, from, [&](std::size_t start) -> std::size_t {
        const void* hit = memmem(haystack.data() + start, haystack.size() - start, needle.data(), needle.size());
        return hit == nullptr ? npos : static_cast<std::size_t>(static_cast<const char*>(hit) - haystack.data());
    });
}

std::size_t findGbkIgnoringCase(std::string_view haystack, std::string_view needle, std::size_t from) {
    if (needle.empty() || from >= haystack.size() || needle.size() > haystack.size()) return npos;
    const std::size_t lastStart = haystack.size() - needle.size();
    const char lower = lowerAscii(needle.front());
    const char upper = (lower >= 'a' && lower <= 'z') ? static_cast<char>(lower - 'a' + 'A') : lower;

    // The next byte that could begin the needle in either spelling. Both spellings are looked for in a window
    // that doubles until one turns up, so a spelling that never occurs costs no more than the distance to
    // the other one's hit: walking a page cut by cut stays linear.
    auto nextFirstByte = [&](std::size_t start) -> std::size_t {
        for (std::size_t window = 64; start <= lastStart; window *= 2) {
            const std::size_t length = std::min(window, lastStart + 1 - start);
            const char* base = haystack.data() + start;
            const auto* l = static_cast<const char*>(std::memchr(base, lower, length));
            const auto* u = upper == lower ? nullptr : static_cast<const char*>(std::memchr(base, upper, length));
            if (l != nullptr || u != nullptr) {
                const char* hit = (l == nullptr) ? u : (u == nullptr) ? l : std::min(l, u);
                return static_cast<std::size_t>(hit - haystack.data());
            }
            start += length;
        }
        return npos;
    };
    auto findCandidate = [&](std::size_t start) -> std::size_t {
        for (std::size_t at = nextFirstByte(start); at != npos; at = nextFirstByte(at + 1))
            if (equalsIgnoringCase(haystack.data() + at, needle)) return at;
        return npos;
    };
    return firstOnBoundary(haystack, from, findCandidate);
}

std::string_view untilZero(std::string_view text) {
    const std::size_t zero = text.find('\0');
    return zero == npos ? text : text.substr(0, zero);
}

}  // namespace musha
