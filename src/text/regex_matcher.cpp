// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/regex_matcher.h"

#include "text/byte_search.h"
#include "text/encoding.h"
#include "text/fast_codec.h"
#include "text/icu_codec.h"
#include "text/regex_engine.h"
#include "text/text_helpers.h"

namespace musha {

// The default budget allows kDefaultMatchLimit steps per match attempt, one second of PCRE2 work
// and ten seconds in all, with no cap on the number of matches.
bool RegexMatcher::search(std::string_view pattern, std::string_view subject, SearchOptions options) {
    return search(pattern, subject, options, regex::Budget{});
}

bool RegexMatcher::search(std::string_view pattern, std::string_view subject, SearchOptions options,
                          const regex::Budget& budget) {
    // Every result is reset before matching. A rejected pattern then leaves no matches, groups or
    // failure from an earlier search for readers to see.
    searched_ = true;
    accepted_ = false;
    failure_ = regex::Failure::None;
    options_ = options;
    groups_ = 0;
    spans_.clear();
    // The placeholder is replaced in the GBK pattern, before its UTF-8 conversion; pattern_ keeps
    // that GBK form for patternText.
    pattern_ = options.quotePlaceholder ? replaceWord(pattern, kQuotePlaceholder, "\"") : Text(pattern);
    // The spans index into exactly this UTF-8 string, so it must stay unchanged for as long as
    // spans_ is read.
    subject_ = gbkAsUtf8(subject);

    auto matches = regex::findAll(gbkAsUtf8(pattern_), subject_,
                                  {options.caseSensitive, options.multiline, options.global}, budget);
    // A rejected pattern leaves accepted_ false and spans_ empty, so matchCount is 0 and
    // replaceAll gives "".
    if (!matches) return false;
    accepted_ = true;
    groups_ = matches->groups;
    // A failure does not drop the matches found before it; failure() is how a caller tells a
    // partial result apart.
    failure_ = matches->failure;
    spans_ = std::move(matches->spans);
    return true;
}

bool RegexMatcher::search(std::string_view pattern, std::string_view subject, bool caseSensitive, bool multiline,
                          bool global, bool quotePlaceholder) {
    return search(pattern, subject, SearchOptions{caseSensitive, multiline, global, quotePlaceholder});
}

Text RegexMatcher::patternText() const { return searched_ ? pattern_ : Text(); }

int RegexMatcher::matchCount() const {
    // Each match takes 2 * (groups_ + 1) offsets: with 2 groups, 18 offsets are 3 matches. The
    // divisor is at least 2, so an empty result gives 0.
    return static_cast<int>(spans_.size() / (2 * (static_cast<std::size_t>(groups_) + 1)));
}

int RegexMatcher::groupCount() const { return matchCount() > 0 ? groups_ : 0; }

std::string_view RegexMatcher::span(int matchIndex, int groupIndex) const {
    // Match m and group g (both from 1, group 0 the whole match) sit at ((m - 1) * (groups_ + 1) +
    // g) * 2; with 2 groups, match 2 group 1 is at offset 8, its end at 9. Nothing is
    // bounds-checked, so every caller checks its indexes first.
    const std::size_t at = (static_cast<std::size_t>(matchIndex - 1) * (static_cast<std::size_t>(groups_) + 1) +
                            static_cast<std::size_t>(groupIndex)) * 2;
    const std::uint32_t begin = spans_[at];
    const std::uint32_t end = spans_[at + 1];
    // A group that took no part gives an empty view, which later turns into "" or adds nothing.
    if (begin == kUnset) return {};
    return std::string_view(subject_).substr(begin, end - begin);
}

std::size_t RegexMatcher::gbkOffset(std::size_t utf8Offset) const {
    // Rarely asked for, so computed on demand rather than kept for every match.
    return icu::utf8ToGbk(std::string_view(subject_).substr(0, utf8Offset)).size();
}

Text RegexMatcher::matchText(int matchIndex, long* bytePosition) const {
    if (matchIndex < 1 || matchIndex > matchCount()) return {};
    const std::string_view match = span(matchIndex, 0);
    // The position is counted in GBK bytes: the UTF-8 offset of the match start goes through
    // gbkOffset.
    if (bytePosition != nullptr)
        *bytePosition = static_cast<long>(gbkOffset(static_cast<std::size_t>(match.data() - subject_.data())));
    return utf8ToGbk(match);
}

Text RegexMatcher::groupText(int matchIndex, int groupIndex, long* bytePosition) const {
    if (matchIndex < 1 || matchIndex > matchCount() || groupIndex < 1 || groupIndex > groups_) return {};
    Text text = utf8ToGbk(span(matchIndex, groupIndex));
    // The group's position is not kept in spans_ as a GBK offset. It is found by searching the GBK
    // subject for the group's text from the match start, so it is the first occurrence of that
    // text, which may come before the group itself. For "(a)(a)" on "aa", group 2 reports the
    // match start.
    if (bytePosition != nullptr) {
        const std::string_view match = span(matchIndex, 0);
        const std::size_t matchStart = gbkOffset(static_cast<std::size_t>(match.data() - subject_.data()));
        std::size_t at = matchStart;
        // An empty group, or text that cannot be found, reports the match start.
        if (!text.empty()) {
            // The whole subject is converted on every call that asks for a group position.
            const Text subject = utf8ToGbk(subject_);
            at = findGbk(subject, text, matchStart);
            if (at == npos) at = matchStart;
        }
        *bytePosition = static_cast<long>(at);
    }
    return text;
}

void RegexMatcher::appendGroupText(int matchIndex, int groupIndex, Text& out) const {
    if (matchIndex < 1 || matchIndex > matchCount() || groupIndex < 1 || groupIndex > groups_) return;
    // The text is converted straight into `out`, with no Text per group; the same range checks as
    // groupText append nothing when they fail.
    fast::appendUtf8AsGbk(out, untilZero(span(matchIndex, groupIndex)));
}

std::size_t RegexMatcher::groupTextBound(int matchIndex, int groupIndex) const {
    if (matchIndex < 1 || matchIndex > matchCount() || groupIndex < 1 || groupIndex > groups_) return 0;
    return span(matchIndex, groupIndex).size();
}

Text RegexMatcher::replaceAll(std::string_view replacement) const {
    if (!accepted_) return {};
    const std::string with = gbkAsUtf8(replacement);
    const std::string_view subject(subject_);
    std::string out;
    out.reserve(subject.size());
    // copied is the number of subject bytes already written. Matches come in order and do not
    // overlap, so each begin is at least copied.
    std::size_t copied = 0;
    for (int match = 1; match <= matchCount(); ++match) {
        const std::string_view whole = span(match, 0);
        const std::size_t begin = static_cast<std::size_t>(whole.data() - subject.data());
        const std::size_t end = begin + whole.size();
        out.append(subject.substr(copied, begin - copied));
        for (std::size_t i = 0; i < with.size(); ++i) {
            // At the end of the replacement, next is '\0', so a trailing '$' is written as it
            // stands.
            const char next = i + 1 < with.size() ? with[i + 1] : '\0';
            if (with[i] != '$' || next == '\0') {
                out.push_back(with[i]);
            } else if (next == '$') {
                out.push_back('$');
                ++i;
            } else if (next == '&') {
                out.append(whole);
                ++i;
            } else if (next == '`') {
                // $` is the whole subject before this match, not just the text since the previous
                // match.
                out.append(subject.substr(0, begin));
                ++i;
            } else if (next == '\'') {
                out.append(subject.substr(end));
                ++i;
            } else if (isAsciiDigit(next)) {
                // Two digits name a group when such a group exists; otherwise one digit does.
                const char after = i + 2 < with.size() ? with[i + 2] : '\0';
                // With 12 groups, "$12" is group 12; with 3 groups it is group 1 followed by a
                // literal "2". "$0", or a number above groups_, writes '$' and the digit is copied
                // on the next step.
                const int one = next - '0';
                const int two = isAsciiDigit(after) ? one * 10 + (after - '0') : 0;
                if (two >= 1 && two <= groups_) {
                    out.append(span(match, two));
                    i += 2;
                } else if (one >= 1 && one <= groups_) {
                    out.append(span(match, one));
                    i += 1;
                } else {
                    out.push_back('$');
                }
            } else {
                // For any other character after '$', only the '$' is written here; that character
                // is copied on the next step.
                out.push_back('$');
            }
        }
        copied = end;
    }
    out.append(subject.substr(copied));
    // The whole result is built in UTF-8 and converted back to GBK once.
    return utf8ToGbk(out);
}

}  // namespace musha
