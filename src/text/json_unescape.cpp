#include <algorithm>
#include <cstdint>

#include "text/encoding.h"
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

}  // namespace

Text decodeUnicodeEscape(std::string_view escape) {
    if (!escape.starts_with("\\u")) return Text(escape);
    std::int32_t value = 0;
    for (const char c : escape.substr(2, 4)) value = value * 16 + escapeDigit(c);
    if (value < 255) return Text(escape);
    const auto bits = static_cast<std::uint32_t>(value);
    const char units[4] = {static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
                           static_cast<char>((bits >> 16) & 0xFF), static_cast<char>((bits >> 24) & 0xFF)};
    return unicodeToGbk(std::string_view(units, 4));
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
        out.append(decodeUnicodeEscape(source.substr(at, 6)));
        last = std::min(at + 6, source.size());
        at = findGbk(source, kEscape, last);
    }
    out.append(source.substr(last));
    return replaceWord(out, "\\/", "/");
}

}  // namespace musha
