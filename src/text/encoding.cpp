// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/encoding.h"

#include "text/fast_codec.h"
#include "text/gbk_unit_table.h"
#include "text/icu_codec.h"

namespace musha {

namespace {

// Writes each unit low byte first (little-endian), so unit 0x4E2D becomes the bytes 0x2D, 0x4E;
// the two extra reserved bytes hold the zero unit that gbkToUtf16 appends.
Bytes unitsToBytes(std::u16string_view units) {
    Bytes bytes;
    bytes.reserve(units.size() * 2 + 2);
    for (const char16_t unit : units) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// Pairs bytes into little-endian units; bytes.size() / 2 drops an odd last byte, so 5 bytes give 2
// units.
std::u16string bytesToUnits(std::string_view bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return units;
}

}  // namespace

Bytes gbkToUtf16(std::string_view text) {
    // untilZero cuts the text at its first zero byte before ICU sees it; the two zero bytes
    // appended after the conversion form the single terminating zero unit.
    Bytes bytes = unitsToBytes(icu::gbkToUtf16(untilZero(text)));
    bytes.append(2, '\0');
    return bytes;
}

Bytes gbkToUtf8(std::string_view text) {
    Bytes bytes = gbkAsUtf8(text);
    bytes.push_back('\0');
    return bytes;
}

std::string gbkAsUtf8(std::string_view text) { return fast::gbkToUtf8(untilZero(text)); }

Text utf8ToGbk(std::string_view bytes) { return fast::utf8ToGbk(untilZero(bytes)); }

Text utf16ToGbk(std::string_view bytes) {
    const std::u16string units = bytesToUnits(bytes);
    std::u16string_view text(units);
    // With no zero unit, find gives npos and substr(0, npos) keeps the whole view.
    text = text.substr(0, text.find(u'\0'));
    return icu::utf16ToGbk(text);
}

Text unicodeToGbk(std::string_view bytes) {
    Text text;
    text.reserve(bytes.size());
    // The condition i + 1 < size never reads past the end, so an odd last byte is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8));
        const std::string_view gbk = gbkOfUnit(unit);
        if (gbk.empty()) break;  // a zero unit, or one GBK lacks, ends the text
        text.append(gbk);
    }
    return text;
}

}  // namespace musha
