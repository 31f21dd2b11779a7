// SPDX-License-Identifier: GPL-3.0-or-later
// unescapeJson and decodeUnicodeEscape over any answer: no zero byte comes out of a text that held none,
// a text without a backslash comes back unchanged, and the decoding never grows the text (an escape of
// six characters decodes to at most two bytes).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "text/gbk_text.h"
#include "text/text_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace musha;
    const std::string_view answer = untilZero(std::string_view(reinterpret_cast<const char*>(data), size));

    const Text decoded = unescapeJson(answer);
    FUZZ_CHECK(decoded.find('\0') == npos, "unescapeJson wrote a zero byte");
    FUZZ_CHECK(decoded.size() <= answer.size(), "unescapeJson made the text longer");
    if (answer.find('\\') == npos) FUZZ_CHECK(decoded == answer, "a text without escapes changed");

    const Text one = decodeUnicodeEscape(answer.substr(0, 6));
    FUZZ_CHECK(one.find('\0') == npos, "decodeUnicodeEscape wrote a zero byte");
    FUZZ_CHECK(one.size() <= 6, "one escape decoded to more than six bytes");
    return 0;
}
