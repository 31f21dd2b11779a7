// SPDX-License-Identifier: GPL-3.0-or-later
// RegexMatcher: runs one regular expression over one GBK page text and keeps every match, so that the
// count and the capture groups can be read afterwards, from any thread.
//
//   RegexMatcher m;
//   m.search("<a href=\"(.*?)\">(.*?)</a>", page);   // case ignored, multi-line, every match
//   for (int i = 1; i <= m.matchCount(); ++i)
//       use(m.groupText(i, 1), m.groupText(i, 2));    // 1-based match and group numbers
//
// Matching: the subject's UTF-8 form is matched by PCRE2 (JIT) in UTF mode; the dot never matches a line
// feed (a carriage return is an ordinary character); with multiline, ^ and $ match at every line feed.
// PCRE2 works under a match limit: when a hostile subject makes a pattern backtrack past it, RE2 (linear
// time, same leftmost-first results for these patterns) finishes the rest of that subject, so no match is
// lost and time stays linear. Every text handed back is GBK.
//
// Matching one subject is bounded (regex_engine.h): past its budget the search keeps what it found and
// `failure` says why it ended early; a pattern RE2 cannot run is never retried without a limit.
//
// Nothing else reports an error: an index out of range, a group that took no part in its match, or a
// rejected pattern gives "" or 0. After `search` returns, the results are plain data owned by the
// matcher; the const operations may be called from any thread at once. `search` must not overlap a
// reader of the same matcher.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/gbk_text.h"
#include "text/regex_engine.h"

namespace musha {

// What "#引号" in a pattern stands for when a search asks for the quote placeholder.
inline constexpr std::string_view kQuotePlaceholder = "#\xD2\xFD\xBA\xC5";  // #引号

struct SearchOptions {
    bool caseSensitive = false;     // false: letter case is ignored
    bool multiline = true;          // ^ and $ also match at line feeds
    bool global = true;             // every match, not only the first
    bool quotePlaceholder = false;  // "#引号" in the pattern stands for a double quote
};

class RegexMatcher {
public:
    // Runs `pattern` over `subject`, replacing every result of the previous search. True when the pattern
    // was accepted (even with no match); false, with no matches, when it was rejected.
    bool search(std::string_view pattern, std::string_view subject, SearchOptions options = {});
    bool search(std::string_view pattern, std::string_view subject, bool caseSensitive, bool multiline = true,
                bool global = true, bool quotePlaceholder = false);
    // The same within `budget` instead of the default one.
    bool search(std::string_view pattern, std::string_view subject, SearchOptions options,
                const regex::Budget& budget);

    // Why the last search ended before the end of its subject; Failure::None when it did not.
    regex::Failure failure() const { return failure_; }

    // The pattern of the last search after the placeholder replacement; "" before the first search.
    Text patternText() const;

    // The subject of the last search with its matches replaced by `replacement`, in which $1..$99 stand for
    // a group, $& for the match, $` and $' for the text before and after it, and $$ for "$". "" when the
    // last search produced no match collection.
    Text replaceAll(std::string_view replacement) const;

    int matchCount() const;

    // The text of match `matchIndex` (1-based). `bytePosition`, when given, receives the match's 0-based
    // byte offset in the subject.
    Text matchText(int matchIndex, long* bytePosition = nullptr) const;

    // The text of group `groupIndex` (1-based) of match `matchIndex` (1-based). `bytePosition`, when given,
    // receives the 0-based byte offset of the first occurrence of that text at or after the match's start.
    Text groupText(int matchIndex, int groupIndex, long* bytePosition = nullptr) const;

    // groupText(matchIndex, groupIndex) appended to `out`, for callers that collect many groups.
    void appendGroupText(int matchIndex, int groupIndex, Text& out) const;
    // At least the length of that text (the length of its UTF-8 form), for reserving room first.
    std::size_t groupTextBound(int matchIndex, int groupIndex) const;

    // The number of capture groups; 0 when there is no match.
    int groupCount() const;

private:
    static constexpr std::uint32_t kUnset = UINT32_MAX;

    std::string_view span(int matchIndex, int groupIndex) const;  // UTF-8 slice; empty when unset
    std::size_t gbkOffset(std::size_t utf8Offset) const;

    bool searched_ = false;            // a search has run (the pattern object exists)
    bool accepted_ = false;            // the last pattern was accepted
    SearchOptions options_;
    Text pattern_;                     // GBK, after the placeholder replacement
    std::string subject_;              // UTF-8 form of the last subject
    int groups_ = 0;                   // capture groups of the pattern
    regex::Failure failure_ = regex::Failure::None;
    std::vector<std::uint32_t> spans_; // per match: (groups_ + 1) pairs of UTF-8 begin/end offsets
};

}  // namespace musha
