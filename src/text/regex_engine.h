// SPDX-License-Identifier: GPL-3.0-or-later
// Finding every match of a UTF-8 pattern in a UTF-8 subject: PCRE2 with JIT under a match limit, and RE2
// for the rest of the subject once a match attempt hits that limit, so a hostile subject that would make
// PCRE2 backtrack costs linear time and loses no match. Used by RegexMatcher; no state.
//
//   regex::Budget budget{.stop = worker.get_stop_token(), .maxMatches = 100'000};
//   auto m = regex::findAll("<a href=\"(.*?)\">", page, {}, budget);
//   if (m && m->failure != regex::Failure::None) say(m->failure);   // the matches found so far are kept
//
// Matching one subject is bounded as a whole, not only per match attempt: past `pcre2Time` of PCRE2 work
// RE2 finishes the subject, and past `totalTime` (or a stop request, or `maxMatches`) matching ends with a
// failure. A pattern RE2 cannot run (back-references, look-around) is never retried without a limit: when
// PCRE2 gives up on it, or its time runs out, matching ends with Failure::TooSlow.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stop_token>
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

// Why matching a subject ended before its end.
enum class Failure {
    None,
    TooSlow,         // the pattern backtracks past every limit and RE2 cannot run it, or totalTime ran out
    TooManyMatches,  // more than maxMatches
    Stopped,         // the stop token asked
};

struct Matches {
    int groups = 0;                    // capture groups of the pattern
    std::vector<std::uint32_t> spans;  // per match: (groups + 1) begin/end byte offset pairs; kUnset if unset
    bool finishedByRe2 = false;        // a limit was reached and RE2 found the rest
    Failure failure = Failure::None;   // not None: matching ended early; spans hold what was found before
};

// The PCRE2 match limit of one match attempt at one start position: far above what a row of real hits
// needs (a few hundred steps), low enough that a window of attempts ends in milliseconds.
inline constexpr std::uint32_t kDefaultMatchLimit = 100'000;

// What matching one subject may cost. The defaults take any page of real hits in milliseconds, so they
// only ever stop a hostile pattern or page.
struct Budget {
    std::uint32_t matchLimit = kDefaultMatchLimit;           // PCRE2's limit for one match attempt
    std::chrono::milliseconds pcre2Time{1'000};              // PCRE2 work past this: RE2 finishes the subject
    std::chrono::milliseconds totalTime{10'000};             // past this, matching fails (TooSlow)
    std::size_t maxMatches = std::numeric_limits<std::size_t>::max();  // past this, TooManyMatches
    std::stop_token stop{};                                  // checked between match attempts
};

// No bound on the page as a whole, only PCRE2's per-attempt limit and RE2 after it: such a budget checks
// nothing between attempts and lets one PCRE2 call search the whole rest of the subject. The engine
// without its page bounds, which the benchmarks compare the bounded pipeline with.
Budget unboundedBudget();

// Every match of `pattern` in `subject` (both valid UTF-8), in order; after an empty match the search goes
// on one character later. nullopt when the pattern is rejected.
std::optional<Matches> findAll(std::string_view pattern, std::string_view subject, Options options,
                               const Budget& budget = {});

// What PCRE2 says of a pattern before any subject: accepted with its number of capture groups, or rejected
// with PCRE2's message and the offset (in bytes of the UTF-8 pattern) where it gave up.
struct PatternReport {
    bool accepted = false;
    int groups = 0;
    bool matchesEmpty = false;  // some subject gives an empty match (the shortest match PCRE2 knows is 0)
    bool re2Runs = false;       // RE2 takes it too, so a page on which PCRE2 backtracks too long still ends
    std::string error;
    std::size_t errorOffset = 0;
};
PatternReport inspectPattern(std::string_view pattern, Options options);

// The same with RE2 alone: the reference the limit fallback must agree with.
std::optional<Matches> findAllWithRe2(std::string_view pattern, std::string_view subject, Options options);

// A one-line English description of `failure`, naming the budget it went past.
std::string describe(Failure failure, const Budget& budget);

}  // namespace musha::regex
