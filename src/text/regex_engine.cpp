#include "text/regex_engine.h"

#include <memory>
#include <string>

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

    // Appends the matches from `offset` on to `matches`.
    void findFrom(std::string_view subject, std::size_t offset, bool global, Matches& matches) const {
        std::vector<re2::StringPiece> groups(static_cast<std::size_t>(matches.groups) + 1);
        while (offset <= subject.size()) {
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
    finder.findFrom(subject, 0, options.global, matches);
    return matches;
}

namespace {

std::uint32_t compileFlags(Options options) {
    return PCRE2_UTF | (options.caseSensitive ? 0 : PCRE2_CASELESS) | (options.multiline ? PCRE2_MULTILINE : 0);
}

Pcre2Ptr<pcre2_code> compile(std::string_view pattern, Options options, int& errorCode, PCRE2_SIZE& errorOffset) {
    Pcre2Ptr<pcre2_compile_context> compileContext(pcre2_compile_context_create(nullptr));
    pcre2_set_newline(compileContext.get(), PCRE2_NEWLINE_LF);  // a carriage return is an ordinary character
    return Pcre2Ptr<pcre2_code>(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                              compileFlags(options), &errorCode, &errorOffset, compileContext.get()));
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
    report.accepted = true;
    report.groups = static_cast<int>(captureCount);
    return report;
}

std::optional<Matches> findAll(std::string_view pattern, std::string_view subject, Options options,
                               std::uint32_t matchLimit) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    const Pcre2Ptr<pcre2_code> code = compile(pattern, options, errorCode, errorOffset);
    if (!code) return std::nullopt;
    pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);  // without JIT the interpreter runs instead

    std::uint32_t captureCount = 0;
    pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &captureCount);
    Matches matches;
    matches.groups = static_cast<int>(captureCount);

    Pcre2Ptr<pcre2_match_data> data(pcre2_match_data_create_from_pattern(code.get(), nullptr));
    Pcre2Ptr<pcre2_match_context> matchContext(pcre2_match_context_create(nullptr));
    pcre2_set_match_limit(matchContext.get(), matchLimit);
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    const std::size_t pairs = captureCount + 1;

    std::size_t offset = 0;
    while (offset <= subject.size()) {
        const int rc = pcre2_match(code.get(), text, subject.size(), offset, PCRE2_NO_UTF_CHECK, data.get(),
                                   matchContext.get());
        if (isLimitError(rc)) {
            const Re2Finder finder(pattern, options);
            if (finder.ok()) {
                finder.findFrom(subject, offset, options.global, matches);
                matches.finishedByRe2 = true;
                return matches;
            }
            // RE2 cannot take this pattern: finish without a limit rather than lose matches.
            pcre2_set_match_limit(matchContext.get(), UINT32_MAX);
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
    return matches;
}

}  // namespace musha::regex
