// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdint>

#include "text/encoding.h"
#include "text/gbk_unit_table.h"
#include "text/text_helpers.h"

namespace musha {

namespace {

// The digit value of one character of an escape; any other character counts with its (signed) code.
int escapeDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return static_cast<signed char>(c);
}

// Appends what one escape decodes to; pages hold many, so nothing is allocated per escape.
void appendDecodedEscape(Text& out, std::string_view escape) {
    if (!escape.starts_with("\\u")) {
        out.append(escape);
        return;
    }
    std::int32_t value = 0;
    for (const char c : escape.substr(2, 4)) value = value * 16 + escapeDigit(c);
    if (value < 255) {
        out.append(escape);
        return;
    }
    // The value's two UTF-16 units, low first; the text ends at a zero unit or one GBK lacks.
    const auto bits = static_cast<std::uint32_t>(value);
    for (const char16_t unit : {static_cast<char16_t>(bits & 0xFFFF), static_cast<char16_t>(bits >> 16)}) {
        const std::string_view gbk = gbkOfUnit(unit);
        if (gbk.empty()) return;
        out.append(gbk);
    }
}

}  // namespace

Text decodeUnicodeEscape(std::string_view escape) {
    Text out;
    appendDecodedEscape(out, escape);
    return out;
}

Text unescapeJson(std::string_view source) {
    constexpr std::string_view kEscape = "\\u";
    std::size_t at = findGbk(source, kEscape, 0);
    if (at == npos) return replaceWord(source, "\\/", "/");
    Text out;
    out.reserve(source.size());
    std::size_t last = 0;
    while (at != npos) {
        out.append(source.substr(last, at - last));
        appendDecodedEscape(out, source.substr(at, 6));
        last = std::min(at + 6, source.size());
        at = findGbk(source, kEscape, last);
    }
    out.append(source.substr(last));
    return replaceWord(out, "\\/", "/");
}

}  // namespace musha
