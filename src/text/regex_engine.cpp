// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/regex_engine.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <re2/re2.h>

namespace musha::regex {

namespace {

struct Pcre2Deleter {
    void operator()(pcre2_code* p) const { pcre2_code_free(p); }
    void operator()(pcre2_compile_context* p) const { pcre2_compile_context_free(p); }
    void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
    void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};
template <typename T>
using Pcre2Ptr = std::unique_ptr<T, Pcre2Deleter>;

// The length of the UTF-8 character that starts at `at` (1 at the end or on a stray byte).
std::size_t utf8Width(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 1;
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t width = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::min(width, text.size() - at);
}

using Clock = std::chrono::steady_clock;

// The clock of one subject's matching. It is read every few attempts only: an attempt of a page with real
// hits takes well under a microsecond, and reading the clock each time would cost a measurable share.
class BudgetClock {
public:
    explicit BudgetClock(const Budget& budget)
        : budget_(budget),
          start_(Clock::now()),
          unbounded_(!budget.stop.stop_possible() && budget.totalTime == std::chrono::milliseconds::max() &&
                     budget.pcre2Time == std::chrono::milliseconds::max() &&
                     budget.maxMatches == std::numeric_limits<std::size_t>::max()) {}

    // Nothing is checked, and PCRE2 runs through the subject without windows: the bare engine.
    bool unbounded() const { return unbounded_; }

    // Whether matching must end before the next attempt: asked to stop, past the match count, out of time.
    Failure overBudget(const Matches& matches, std::size_t pairs) {
        if (unbounded_) return Failure::None;  // nothing to check: no clock read at all
        if (budget_.stop.stop_requested()) return Failure::Stopped;
        if (matches.spans.size() / (2 * pairs) > budget_.maxMatches) return Failure::TooManyMatches;
        if (++attempts_ % kAttemptsPerReading == 0) elapsed_ = Clock::now() - start_;
        return past(budget_.totalTime) ? Failure::TooSlow : Failure::None;
    }
    // PCRE2 has worked past its share of the time: RE2 takes over.
    bool pcre2TimeSpent() const { return past(budget_.pcre2Time); }

private:
    static constexpr unsigned kAttemptsPerReading = 16;

    // Compared in the clock's own unit, except for a limit too long for it (milliseconds::max() stands for
    // none), which would overflow there.
    bool past(std::chrono::milliseconds limit) const {
        constexpr auto kLongest = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration::max());
        return limit < kLongest && elapsed_ > limit;
    }

    const Budget& budget_;
    Clock::time_point start_;
    bool unbounded_;
    Clock::duration elapsed_{};
    unsigned attempts_ = 0;
};

bool isLimitError(int rc) {
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
           rc == PCRE2_ERROR_JIT_STACKLIMIT;
}

class Re2Finder {
public:
    Re2Finder(std::string_view pattern, Options options)
        : re_(std::string(options.multiline ? "(?m)" : "") + std::string(pattern), makeOptions(options)) {}

    bool ok() const { return re_.ok(); }
    int groups() const { return re_.NumberOfCapturingGroups(); }

    // Appends the matches from `offset` on to `matches`, within the budget `clock` keeps.
    void findFrom(std::string_view subject, std::size_t offset, bool global, BudgetClock& clock,
                  Matches& matches) const {
        std::vector<re2::StringPiece> groups(static_cast<std::size_t>(matches.groups) + 1);
        const std::size_t pairs = groups.size();
        while (offset <= subject.size()) {
            if (const Failure failure = clock.overBudget(matches, pairs); failure != Failure::None) {
                matches.failure = failure;
                return;
            }
            if (!re_.Match(subject, offset, subject.size(), RE2::UNANCHORED, groups.data(),
                           static_cast<int>(groups.size())))
                return;
            for (const auto& group : groups) {
                if (group.data() == nullptr) {
                    matches.spans.push_back(kUnset);
                    matches.spans.push_back(kUnset);
                } else {
                    const auto begin = static_cast<std::uint32_t>(group.data() - subject.data());
                    matches.spans.push_back(begin);
                    matches.spans.push_back(begin + static_cast<std::uint32_t>(group.size()));
                }
            }
            if (!global) return;
            const std::size_t begin = static_cast<std::size_t>(groups[0].data() - subject.data());
            const std::size_t end = begin + groups[0].size();
            offset = end > begin ? end : end + utf8Width(subject, end);
        }
    }

private:
    static RE2::Options makeOptions(Options options) {
        RE2::Options re2Options;
        re2Options.set_encoding(RE2::Options::EncodingUTF8);
        re2Options.set_case_sensitive(options.caseSensitive);
        re2Options.set_log_errors(false);
        re2Options.set_max_mem(64 << 20);
        return re2Options;
    }

    RE2 re_;
};

}  // namespace

std::optional<Matches> findAllWithRe2(std::string_view pattern, std::string_view subject, Options options) {
    const Re2Finder finder(pattern, options);
    if (!finder.ok()) return std::nullopt;
    Matches matches;
    matches.groups = finder.groups();
    const Budget unbounded = unboundedBudget();
    BudgetClock clock(unbounded);
    finder.findFrom(subject, 0, options.global, clock, matches);
    return matches;
}

Budget unboundedBudget() {
    return Budget{.pcre2Time = std::chrono::milliseconds::max(),
                  .totalTime = std::chrono::milliseconds::max(),
                  .maxMatches = std::numeric_limits<std::size_t>::max()};
}

std::string describe(Failure failure, const Budget& budget) {
    switch (failure) {
        case Failure::None: return {};
        case Failure::TooSlow:
            return "the pattern backtracks past its limits on this page (matching stopped after at most " +
                   std::to_string(budget.totalTime.count()) + " ms)";
        case Failure::TooManyMatches:
            return "the pattern matches more than " + std::to_string(budget.maxMatches) + " times on this page";
        case Failure::Stopped: return "matching was stopped";
    }
    return {};
}

namespace {

// `windowed`: findAll lets each match call start matches within a window only (PCRE2_USE_OFFSET_LIMIT).
std::uint32_t compileFlags(Options options, bool windowed) {
    return PCRE2_UTF | (windowed ? PCRE2_USE_OFFSET_LIMIT : 0) | (options.caseSensitive ? 0 : PCRE2_CASELESS) |
           (options.multiline ? PCRE2_MULTILINE : 0);
}

// PCRE2's match limit holds for each start position, and one call tries every position up to the end of
// the subject: on a hostile page one call could take positions x limit steps. A call may therefore start
// matches only within this many bytes of where it began (the match itself may run on past them), so the
// budget is looked at again at least every window x limit steps.
constexpr std::size_t kStartWindow = 1024;

// The first character boundary after `at`.
std::size_t nextCharacter(std::string_view text, std::size_t at) {
    std::size_t next = at + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    return next;
}

Pcre2Ptr<pcre2_code> compile(std::string_view pattern, Options options, int& errorCode, PCRE2_SIZE& errorOffset,
                             bool windowed = false) {
    Pcre2Ptr<pcre2_compile_context> compileContext(pcre2_compile_context_create(nullptr));
    pcre2_set_newline(compileContext.get(), PCRE2_NEWLINE_LF);  // a carriage return is an ordinary character
    return Pcre2Ptr<pcre2_code>(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                              compileFlags(options, windowed), &errorCode, &errorOffset,
                                              compileContext.get()));
}

}  // namespace

PatternReport inspectPattern(std::string_view pattern, Options options) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    const Pcre2Ptr<pcre2_code> code = compile(pattern, options, errorCode, errorOffset);
    PatternReport report;
    if (!code) {
        PCRE2_UCHAR message[256] = {};
        pcre2_get_error_message(errorCode, message, sizeof message);
        report.error = reinterpret_cast<const char*>(message);
        report.errorOffset = errorOffset;
        return report;
    }
    std::uint32_t captureCount = 0;
    pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &captureCount);
    std::uint32_t minLength = 0;
    pcre2_pattern_info(code.get(), PCRE2_INFO_MINLENGTH, &minLength);
    report.accepted = true;
    report.groups = static_cast<int>(captureCount);
    report.matchesEmpty = minLength == 0;
    report.re2Runs = Re2Finder(pattern, options).ok();
    return report;
}

std::optional<Matches> findAll(std::string_view pattern, std::string_view subject, Options options,
                               const Budget& budget) {
    BudgetClock clock(budget);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    const bool windowed = !clock.unbounded();
    const Pcre2Ptr<pcre2_code> code = compile(pattern, options, errorCode, errorOffset, windowed);
    if (!code) return std::nullopt;
    pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);  // without JIT the interpreter runs instead

    std::uint32_t captureCount = 0;
    pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &captureCount);
    Matches matches;
    matches.groups = static_cast<int>(captureCount);

    Pcre2Ptr<pcre2_match_data> data(pcre2_match_data_create_from_pattern(code.get(), nullptr));
    Pcre2Ptr<pcre2_match_context> matchContext(pcre2_match_context_create(nullptr));
    pcre2_set_match_limit(matchContext.get(), budget.matchLimit);
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    const std::size_t pairs = captureCount + 1;

    // RE2 finishes the subject once PCRE2 reached a limit; a pattern RE2 cannot take fails instead of
    // running on without one.
    const auto finishWithRe2 = [&](std::size_t from) {
        const Re2Finder finder(pattern, options);
        if (!finder.ok()) {
            matches.failure = Failure::TooSlow;
            return;
        }
        finder.findFrom(subject, from, options.global, clock, matches);
        matches.finishedByRe2 = true;
    };

    std::size_t offset = 0;
    while (offset <= subject.size()) {
        if (const Failure failure = clock.overBudget(matches, pairs); failure != Failure::None) {
            matches.failure = failure;
            break;
        }
        if (clock.pcre2TimeSpent()) {
            finishWithRe2(offset);
            break;
        }
        const std::size_t windowEnd = windowed ? std::min(offset + kStartWindow, subject.size()) : subject.size();
        if (windowed) pcre2_set_offset_limit(matchContext.get(), windowEnd);
        const int rc = pcre2_match(code.get(), text, subject.size(), offset, PCRE2_NO_UTF_CHECK, data.get(),
                                   matchContext.get());
        if (isLimitError(rc)) {
            finishWithRe2(offset);
            break;
        }
        if (rc == PCRE2_ERROR_NOMATCH && windowEnd < subject.size()) {
            offset = nextCharacter(subject, windowEnd);  // no match starts in this window: try the next one
            continue;
        }
        if (rc < 0) break;  // no further match (or an error: nothing more can be found)
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
        for (std::size_t i = 0; i < 2 * pairs; ++i)
            matches.spans.push_back(ovector[i] == PCRE2_UNSET ? kUnset : static_cast<std::uint32_t>(ovector[i]));
        if (!options.global) break;
        const std::size_t begin = ovector[0];
        const std::size_t end = ovector[1];
        offset = end > begin ? end : end + utf8Width(subject, end);
    }
    // One match past the cap proves the cap was passed; the matches beyond it are not kept.
    if (matches.failure == Failure::None && matches.spans.size() / (2 * pairs) > budget.maxMatches)
        matches.failure = Failure::TooManyMatches;
    return matches;
}

}  // namespace musha::regex
