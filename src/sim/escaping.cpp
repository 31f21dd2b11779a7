// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/escaping.h"

#include <cstdint>

namespace musha::sim {

namespace {

constexpr char kHexLower[] = "0123456789abcdef";
constexpr char kHexUpper[] = "0123456789ABCDEF";
// Written in place of every byte that starts no valid UTF-8 sequence.
constexpr char32_t kReplacement = 0xFFFD;

// Returns -1 for a character that is no hex digit, which percentDecode treats as a malformed
// escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes the code point at `at` and advances past it; an invalid or cut sequence gives U+FFFD and
// advances by one byte.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t value = 0;
    // ASCII is one byte; lead bytes 0x80 to 0xC1 and 0xF5 and above are rejected outright, since
    // they start no sequence or only overlong or out-of-range ones.
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        ++at;
        return kReplacement;
    }
    // A sequence cut short by the end of the text.
    if (at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    // Each continuation byte adds six bits: E2 82 AC builds 2, then 0x82, then 0x20AC.
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Two-byte overlongs are already ruled out by the 0xC2 floor; three- and four-byte ones are
    // caught here, as are surrogates and values above U+10FFFF.
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        // Advancing by one byte lets the following bytes be decoded on their own.
        ++at;
        return kReplacement;
    }
    at += length;
    return value;
}

void appendUnitEscape(std::string& out, std::uint32_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHexLower[(unit >> shift) & 0xF];
}

}  // namespace

std::string htmlEscape(std::string_view text) {
    std::string out;
    // Escapes only &, <, > and the double quote; every other byte, UTF-8 included, is copied.
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string jsonEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    std::size_t at = 0;
    while (at < text.size()) {
        const char32_t cp = nextCodePoint(text, at);
        switch (cp) {
        // The slash is escaped too; each case here skips the code below.
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '/': out += "\\/"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        default: break;
        }
        if (cp >= 0x20 && cp < 0x7F) {
            out += static_cast<char>(cp);
        } else if (cp <= 0xFFFF) {
            appendUnitEscape(out, cp);
        } else {
            const std::uint32_t v = cp - 0x10000;
            appendUnitEscape(out, 0xD800 + (v >> 10));
            appendUnitEscape(out, 0xDC00 + (v & 0x3FF));
        }
    }
    return out;
}

std::string percentEscape(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // The unreserved characters of RFC 3986; every other byte becomes %XX in upper case, so a
        // space gives %20.
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                                b == '-' || b == '.' || b == '_' || b == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHexUpper[b >> 4];
            out += kHexUpper[b & 0xF];
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '%') {
            out += escaped[i];
            continue;
        }
        // An escape needs two more characters, so "%4" at the end gives nullopt.
        if (i + 2 >= escaped.size()) return std::nullopt;
        const int high = hexValue(escaped[i + 1]);
        const int low = hexValue(escaped[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // The decoded byte is not checked as UTF-8, and '+' is kept as is rather than read as a
        // space.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::string replaceAll(std::string_view text, std::string_view word, std::string_view replacement) {
    // An empty word would match at every position, so the text is returned unchanged.
    if (word.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    // Searching resumes after each match, so matches do not overlap: replacing "aa" in "aaa" with
    // "b" gives "ba".
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, from)) {
        out.append(text.substr(from, at - from));
        out.append(replacement);
        from = at + word.size();
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace musha::sim
