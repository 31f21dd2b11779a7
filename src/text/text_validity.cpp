// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/text_validity.h"

namespace musha {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

unsigned char byteAt(std::string_view bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }

}  // namespace

std::size_t firstInvalidUtf8(std::string_view bytes) {
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = byteAt(bytes, i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        // Lead bytes 0x80-0xC1 reach the last branch: 0x80-0xBF are continuation bytes, and 0xC0
        // and 0xC1 could only start overlong forms.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) low = 0xA0;   // no overlong form
            if (b == 0xED) high = 0x9F;  // no surrogate
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) low = 0x90;   // no overlong form
            if (b == 0xF4) high = 0x8F;  // nothing past U+10FFFF
        } else {
            return i;
        }
        // A sequence cut short by the end of the input is reported at its lead byte.
        if (i + length > n) return i;
        const unsigned char second = byteAt(bytes, i + 1);
        // Only the second byte has a narrowed range; example: E0 80 80 fails here at offset 0,
        // because 0x80 is below 0xA0.
        if (second < low || second > high) return i;
        for (std::size_t k = 2; k < length; ++k)
            if ((byteAt(bytes, i + k) & 0xC0) != 0x80) return i;
        i += length;
    }
    return kNone;
}

std::size_t firstInvalidGbk(std::string_view bytes) {
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = byteAt(bytes, i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        // 0x80 and 0xFF are no lead bytes, and a lead byte that is the last byte has no trail.
        if (b == 0x80 || b == 0xFF || i + 1 >= n) return i;
        const unsigned char trail = byteAt(bytes, i + 1);
        // A bad trail is reported at its lead's offset: 81 30 gives 0, since 0x30 is below 0x40.
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return i;
        i += 2;
    }
    return kNone;
}

}  // namespace musha
