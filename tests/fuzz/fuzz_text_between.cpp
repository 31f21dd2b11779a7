// SPDX-License-Identifier: GPL-3.0-or-later
// textBetween and findBetween over any text, markers and start: a cut lies inside the text, begins right
// after a left marker that starts on a character boundary, ends at a right marker, and textBetween answers
// exactly what the cut says.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "text/gbk_text.h"
#include "text/text_helpers.h"

namespace {

// Whether a character starts at `at` of `text`, counting characters from `from` (as the search does).
bool onBoundary(std::string_view text, std::size_t from, std::size_t at) {
    std::size_t i = from;
    while (i < at) i += musha::isLeadByte(text[i]) ? 2 : 1;
    return i == at;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace musha;
    FuzzedDataProvider input(data, size);
    const std::string left = input.ConsumeRandomLengthString(16);
    const std::string right = input.ConsumeRandomLengthString(16);
    const long start = input.ConsumeIntegralInRange<long>(-2, 64);
    const std::string source = input.ConsumeRemainingBytesAsString();

    const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
    const Cut cut = findBetween(source, left, right, from);
    const Text between = textBetween(source, left, right, start);
    if (!cut.leftFound) {
        FUZZ_CHECK(between == kLeftMarkerMissing, "a missing left marker did not give the missing-marker text");
        return 0;
    }
    const std::size_t leftAt = cut.begin - left.size();
    FUZZ_CHECK(cut.begin >= left.size() && cut.begin <= source.size(), "the cut begins outside the text");
    FUZZ_CHECK(leftAt >= from, "the left marker was found before the start");
    FUZZ_CHECK(equalIgnoringAsciiCase(std::string_view(source).substr(leftAt, left.size()), left),
               "the left marker is not where the cut says");
    FUZZ_CHECK(onBoundary(source, from, leftAt), "the left marker was found inside a double-byte character");
    if (!cut.rightFound) {
        FUZZ_CHECK(between.empty(), "a missing right marker did not give an empty text");
        return 0;
    }
    FUZZ_CHECK(cut.begin <= cut.end && cut.end + right.size() <= source.size(), "the cut ends outside the text");
    FUZZ_CHECK(equalIgnoringAsciiCase(std::string_view(source).substr(cut.end, right.size()), right),
               "the right marker is not where the cut says");
    FUZZ_CHECK(onBoundary(source, cut.begin, cut.end), "the right marker was found inside a double-byte character");
    FUZZ_CHECK(between == std::string_view(source).substr(cut.begin, cut.end - cut.begin),
               "textBetween differs from its cut");
    return 0;
}
