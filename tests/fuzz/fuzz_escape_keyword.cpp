// SPDX-License-Identifier: GPL-3.0-or-later
// escapeKeyword over any typed keyword: every "%" it writes starts a two-digit upper-case escape, and
// nothing it writes is a character it promises to escape.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "text/keyword_escape.h"

namespace {

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view keyword(reinterpret_cast<const char*>(data), size);
    const musha::Text escaped = musha::escapeKeyword(keyword);
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80, "a raw byte of a double-byte character left unescaped");
        FUZZ_CHECK(c != '\0' && c != '\t' && c != '\n' && c != '\r', "a control character left unescaped");
        if (c == '%') {
            FUZZ_CHECK(i + 2 < escaped.size() && isUpperHex(escaped[i + 1]) && isUpperHex(escaped[i + 2]),
                       "an escape without two upper-case hex digits");
            i += 2;
        } else {
            FUZZ_CHECK(c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           static_cast<unsigned char>(c) < 0x20 || c == 0x7F,
                       "a punctuation character left unescaped");
        }
    }
    return 0;
}
