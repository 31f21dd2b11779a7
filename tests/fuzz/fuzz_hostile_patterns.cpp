// SPDX-License-Identifier: GPL-3.0-or-later
// Any pattern over any page, within a small budget: matching ends (libFuzzer's time-out would catch one
// that does not), never aborts, and what it found is well-formed — matches inside the subject, in order,
// no more than the cap lets through. The first byte is the pattern's length; pattern and page are GBK.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "text/encoding.h"
#include "text/regex_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace musha;
    if (size == 0) return 0;
    const std::size_t patternLength = std::min<std::size_t>(data[0], size - 1);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string pattern = gbkAsUtf8(bytes.substr(0, patternLength));
    const std::string subject = gbkAsUtf8(bytes.substr(patternLength));

    const regex::Budget budget{.matchLimit = 10'000,
                               .pcre2Time = std::chrono::milliseconds(50),
                               .totalTime = std::chrono::milliseconds(500),
                               .maxMatches = 1'000};
    const auto matches = regex::findAll(pattern, subject, {}, budget);
    if (!matches) return 0;  // rejected by PCRE2
    const std::size_t pairs = static_cast<std::size_t>(matches->groups) + 1;
    FUZZ_CHECK(matches->spans.size() % (2 * pairs) == 0, "a match has a part of its groups");
    FUZZ_CHECK(matches->spans.size() / (2 * pairs) <= budget.maxMatches + 1, "matching went past its cap");
    std::uint32_t lastStart = 0;
    for (std::size_t at = 0; at < matches->spans.size(); at += 2 * pairs) {
        const std::uint32_t begin = matches->spans[at];
        const std::uint32_t end = matches->spans[at + 1];
        FUZZ_CHECK(begin <= end && end <= subject.size(), "a match lies outside the subject");
        FUZZ_CHECK(begin >= lastStart, "the matches are out of order");
        lastStart = begin;
        for (std::size_t g = 1; g < pairs; ++g) {
            const std::uint32_t groupBegin = matches->spans[at + 2 * g];
            const std::uint32_t groupEnd = matches->spans[at + 2 * g + 1];
            FUZZ_CHECK(groupBegin == regex::kUnset || (groupBegin <= groupEnd && groupEnd <= subject.size()),
                       "a group lies outside the subject");
        }
    }
    return 0;
}
