// Finding every match of a UTF-8 pattern in a UTF-8 subject: PCRE2 with JIT under a match limit, and RE2
// for the rest of the subject once a match attempt hits that limit, so a hostile subject that would make
// PCRE2 backtrack costs linear time and loses no match. Used by RegexMatcher; no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace musha::regex {

struct Options {
    bool caseSensitive = false;
    bool multiline = true;
    bool global = true;
};

inline constexpr std::uint32_t kUnset = UINT32_MAX;

struct Matches {
    int groups = 0;                    // capture groups of the pattern
    std::vector<std::uint32_t> spans;  // per match: (groups + 1) begin/end byte offset pairs; kUnset if unset
    bool finishedByRe2 = false;        // the match limit was hit and RE2 found the rest
};

// The PCRE2 match limit of one match attempt: far above what any page with real hits needs.
inline constexpr std::uint32_t kDefaultMatchLimit = 1'000'000;

// Every match of `pattern` in `subject` (both valid UTF-8), in order; after an empty match the search goes
// on one character later. nullopt when the pattern is rejected.
std::optional<Matches> findAll(std::string_view pattern, std::string_view subject, Options options,
                               std::uint32_t matchLimit = kDefaultMatchLimit);

// What PCRE2 says of a pattern before any subject: accepted with its number of capture groups, or rejected
// with PCRE2's message and the offset (in bytes of the UTF-8 pattern) where it gave up.
struct PatternReport {
    bool accepted = false;
    int groups = 0;
    std::string error;
    std::size_t errorOffset = 0;
};
PatternReport inspectPattern(std::string_view pattern, Options options);

// The same with RE2 alone: the reference the limit fallback must agree with.
std::optional<Matches> findAllWithRe2(std::string_view pattern, std::string_view subject, Options options);

}  // namespace musha::regex
