// ConsumingCut, which cuts the size fields of the Octopus and Lesou rows, against the rule it implements
// written the plain way (cut from the start, then replace the first `consumed` by a blank, row after
// row), for any markers and any page.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/consuming_cut.h"
#include "fuzz_check.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace musha;
    FuzzedDataProvider input(data, size);
    const std::string left = input.ConsumeRandomLengthString(8);
    const std::string right = input.ConsumeRandomLengthString(8);
    const std::string consumed = input.ConsumeBool() ? left : input.ConsumeRandomLengthString(8);
    const int rows = input.ConsumeIntegralInRange(1, 40);
    const std::string page = input.ConsumeRemainingBytesAsString();
    // The cut takes GBK text and non-empty markers of whole characters.
    if (left.empty() || right.empty() || consumed.empty()) return 0;
    if (!isWholeGbk(left) || !isWholeGbk(right) || !isWholeGbk(consumed)) return 0;
    if (page.find('\0') != std::string::npos) return 0;

    ConsumingCut cut(page, left, right, consumed);
    Text text = page;
    for (int i = 0; i < rows; ++i) {
        const Text expected = textBetween(text, left, right, 0);
        FUZZ_CHECK(cut.next() == expected, "the cut differs from the rule");
        if (const std::size_t at = findGbk(text, consumed, 0); at != npos) text.replace(at, consumed.size(), " ");
    }
    return 0;
}
