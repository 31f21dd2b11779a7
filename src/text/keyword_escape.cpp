#include "text/keyword_escape.h"

#include "text/encoding.h"

namespace musha {

namespace {

// The 32 ASCII punctuation characters, carriage return, line feed and tab.
constexpr bool isEscaped(unsigned char c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E) || c == '\r' || c == '\n' || c == '\t';
}

// Always two digits: "%9" followed by a digit would read as another byte.
void appendPercent(Text& out, unsigned char byte) {
    constexpr char kHex[] = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0x0F]);
}

}  // namespace

Text escapeKeyword(std::string_view keyword) {
    keyword = untilZero(keyword);
    Text out;
    out.reserve(keyword.size() * 3);
    for (std::size_t at = 0; at < keyword.size();) {
        const auto byte = static_cast<unsigned char>(keyword[at]);
        if (isLeadByte(keyword[at])) {
            // A double-byte character (a lone last byte on its own) goes out as its UTF-8 bytes.
            for (const char utf8 : gbkAsUtf8(keyword.substr(at, 2))) appendPercent(out, static_cast<unsigned char>(utf8));
            at += 2;
        } else {
            if (isEscaped(byte))
                appendPercent(out, byte);
            else
                out.push_back(keyword[at]);
            at += 1;
        }
    }
    return out;
}

}  // namespace musha
