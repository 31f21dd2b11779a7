// SPDX-License-Identifier: GPL-3.0-or-later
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

Text escapeKeyword(std::string_view keyword, const KeywordEscaping& escaping) {
    keyword = untilZero(keyword);
    Text out;
    out.reserve(keyword.size() * 3);
    for (std::size_t at = 0; at < keyword.size();) {
        const auto byte = static_cast<unsigned char>(keyword[at]);
        if (isLeadByte(keyword[at])) {
            // A double-byte character (a lone last byte on its own) goes out as its UTF-8 or GBK bytes.
            const std::string_view character = keyword.substr(at, 2);
            const Text bytes = escaping.encoding == KeywordEscaping::Encoding::Gbk ? Text(character) : gbkAsUtf8(character);
            for (const char b : bytes) appendPercent(out, static_cast<unsigned char>(b));
            at += 2;
        } else {
            if (byte == ' ' && escaping.blank == KeywordEscaping::Blank::Percent20)
                appendPercent(out, byte);
            else if (byte == ' ' && escaping.blank == KeywordEscaping::Blank::Plus)
                out.push_back('+');
            else if (isEscaped(byte))
                appendPercent(out, byte);
            else
                out.push_back(keyword[at]);
            at += 1;
        }
    }
    return out;
}

}  // namespace musha
