// SPDX-License-Identifier: GPL-3.0-or-later
// RegexMatcher with each source's pattern over any page. The first byte picks the source, the rest is the
// GBK page. Besides running every accessor of the matcher, the target checks the promise of the regex
// engine: PCRE2 under a tiny match limit (so RE2 finishes the page), PCRE2 under the real limit, and RE2
// alone find the same matches with the same groups.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "sources/builtin_sources.h"
#include "sources/pattern_reader.h"
#include "text/encoding.h"
#include "text/regex_engine.h"
#include "text/regex_matcher.h"

namespace {

constexpr std::string_view kHost = "www.site.test:8080";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace musha;
    if (size == 0) return 0;
    const auto& builtin = builtinDefinitions();
    const SourceDefinition& source = *builtin[data[0] % builtin.size()];
    const std::string_view page(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Text pattern = sourcePattern(source, kHost);

    RegexMatcher matcher;
    FUZZ_CHECK(matcher.search(pattern, page), "a source pattern was rejected");
    const int groups = source.groups;
    FUZZ_CHECK(matcher.matchCount() == 0 || matcher.groupCount() == groups, "the pattern has the wrong groups");
    for (int i = 1; i <= matcher.matchCount(); ++i) {
        long at = -1;
        const Text whole = matcher.matchText(i, &at);
        FUZZ_CHECK(at >= 0 && static_cast<std::size_t>(at) <= page.size(), "a match lies outside the page");
        for (int g = 1; g <= groups; ++g) {
            long groupAt = -1;
            const Text group = matcher.groupText(i, g, &groupAt);
            FUZZ_CHECK(groupAt >= at, "a group lies before its match");
            FUZZ_CHECK(group.size() <= whole.size(), "a group is longer than its match");
        }
    }
    FUZZ_CHECK(matcher.matchText(matcher.matchCount() + 1).empty(), "a match past the last one has text");
    (void)matcher.replaceAll("[$1|$2|$&|$$|$9]");

    const std::string subject = gbkAsUtf8(page);
    const std::string utf8Pattern = gbkAsUtf8(pattern);
    const regex::Options options;
    const auto reference = regex::findAllWithRe2(utf8Pattern, subject, options);
    const auto limited = regex::findAll(utf8Pattern, subject, options, {.matchLimit = 20});
    const auto normal = regex::findAll(utf8Pattern, subject, options);
    FUZZ_CHECK(reference && limited && normal, "an engine rejected a source pattern");
    FUZZ_CHECK(normal->groups == reference->groups && limited->groups == reference->groups,
               "the engines count different groups");
    FUZZ_CHECK(normal->spans == reference->spans, "PCRE2 and RE2 found different matches");
    FUZZ_CHECK(limited->spans == reference->spans, "the RE2 fallback after the match limit changed the matches");
    return 0;
}
