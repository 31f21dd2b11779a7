// SPDX-License-Identifier: GPL-3.0-or-later
// ConsumingCut, which cuts the size fields of the Octopus and Lesou rows, against the rule it implements
// written the plain way (cut from the start, then replace the first `consumed` by a blank, row after
// row), for any markers, any page and any bound on the cell length.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "text/consuming_cut.h"
#include "text/gbk_text.h"
#include "text/text_helpers.h"

namespace {

// GBK text as the cut takes it: no zero byte, and no lead byte left without its second byte at the end.
// (A marker ending in a lone lead byte would pair with the page's next byte, so replacing it could shift
// every later character boundary; the collation's markers are whole characters.)
bool isWholeGbk(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '\0') return false;
        i += musha::isLeadByte(s[i]) ? 2 : 1;
    }
    return i == s.size();
}

// `cell` cut to its first whole characters within `maxBytes`.
std::string bounded(std::string cell, std::size_t maxBytes) {
    std::size_t kept = 0;
    while (kept < cell.size()) {
        const std::size_t width = musha::isLeadByte(cell[kept]) ? 2 : 1;
        if (kept + width > maxBytes) break;
        kept += width;
    }
    cell.resize(std::min(kept, cell.size()));
    return cell;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace musha;
    FuzzedDataProvider input(data, size);
    const std::string left = input.ConsumeRandomLengthString(8);
    const std::string right = input.ConsumeRandomLengthString(8);
    const std::string consumed = input.ConsumeBool() ? left : input.ConsumeRandomLengthString(8);
    const int rows = input.ConsumeIntegralInRange(1, 40);
    const std::size_t maxCell = input.ConsumeBool() ? npos : input.ConsumeIntegralInRange<std::size_t>(0, 80);
    const std::string page = input.ConsumeRemainingBytesAsString();
    // The cut takes GBK text and non-empty markers of whole characters.
    if (left.empty() || right.empty() || consumed.empty()) return 0;
    if (!isWholeGbk(left) || !isWholeGbk(right) || !isWholeGbk(consumed)) return 0;
    if (page.find('\0') != std::string::npos) return 0;

    ConsumingCut cut(page, left, right, consumed, maxCell);
    Text text = page;
    for (int i = 0; i < rows; ++i) {
        // The missing-marker answer is never cut short (a page may hold that very text as a cell).
        const Text between = textBetween(text, left, right, 0);
        const Text expected = findBetween(text, left, right, 0).leftFound ? bounded(between, maxCell) : between;
        FUZZ_CHECK(cut.next() == expected, "the cut differs from the rule");
        if (const std::size_t at = findGbk(text, consumed, 0); at != npos) text.replace(at, consumed.size(), " ");
    }
    return 0;
}
