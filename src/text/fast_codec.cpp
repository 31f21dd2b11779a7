// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/fast_codec.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <unicode/ucnv.h>

#include "text/gbk_unit_table.h"
#include "text/icu_codec.h"

namespace musha::fast {

namespace {

constexpr unsigned kFirstLead = 0x81, kLastLead = 0xFE, kFirstTrail = 0x40, kLastTrail = 0xFE;
constexpr unsigned kTrails = kLastTrail - kFirstTrail + 1;

// The UTF-8 bytes of every valid double-byte character; length 0 for a pair that is not one character.
struct PairTable {
    struct Entry {
        unsigned char length = 0;
        char bytes[3] = {};
    };
    std::vector<Entry> entries = std::vector<Entry>((kLastLead - kFirstLead + 1) * kTrails);
};

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::unique_ptr<const PairTable> buildPairTable() {
    auto table = std::make_unique<PairTable>();
    // Every pair on a line of its own: a line feed is a character in every state, so ICU starts afresh
    // at each pair, and the offsets tell which units each pair gave.
    std::string input;
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead)
        for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
            input.push_back(static_cast<char>(lead));
            input.push_back(static_cast<char>(trail));
            input.push_back('\n');
        }
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-936", &status);
    if (U_FAILURE(status)) return table;
    std::u16string units(input.size(), u'\0');
    std::vector<int32_t> offsets(units.size(), -1);
    UChar* target = units.data();
    const char* source = input.data();
    ucnv_toUnicode(converter, &target, target + units.size(), &source, source + input.size(), offsets.data(), true,
                   &status);
    ucnv_close(converter);
    const std::size_t written = static_cast<std::size_t>(target - units.data());

    std::vector<int> unitsOfPair(table->entries.size(), 0);
    std::vector<char16_t> unitOfPair(table->entries.size(), 0);
    for (std::size_t i = 0; i < written; ++i) {
        if (offsets[i] < 0 || units[i] == u'\n') continue;
        const std::size_t pair = static_cast<std::size_t>(offsets[i]) / 3;
        const bool fromLead = static_cast<std::size_t>(offsets[i]) % 3 == 0;
        ++unitsOfPair[pair];
        if (fromLead) unitOfPair[pair] = units[i];
    }
    for (std::size_t pair = 0; pair < table->entries.size(); ++pair) {
        const char16_t unit = unitOfPair[pair];
        // One unit from the lead byte, not a substitute and not a surrogate: the pair is one character.
        if (unitsOfPair[pair] != 1 || unit == 0 || unit == 0xFFFD || (unit >= 0xD800 && unit <= 0xDFFF)) continue;
        std::string utf8;
        appendUtf8(utf8, unit);
        auto& entry = table->entries[pair];
        entry.length = static_cast<unsigned char>(utf8.size());
        std::memcpy(entry.bytes, utf8.data(), utf8.size());
    }
    return table;
}

const PairTable& pairTable() {
    static const std::unique_ptr<const PairTable> table = buildPairTable();
    return *table;
}

// The length of the run of ASCII bytes at the start of `text`.
std::size_t asciiRun(const char* text, std::size_t size) {
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + at, 8);
        if (word & 0x8080808080808080ull) break;
    }
    while (at < size && static_cast<unsigned char>(text[at]) < 0x80) ++at;
    return at;
}

// Writes the GBK form of `utf8` from `out` on, as far as the tables tell it: the whole text, or up to
// where `converted` stops (a sequence that is invalid, four bytes long, or of a character GBK lacks).
// Gives the end of what it wrote.
char* writeAsGbk(char* out, std::string_view utf8, std::size_t& converted) {
    const GbkUnitTable& units = gbkUnitTable();
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t ascii = asciiRun(utf8.data() + at, utf8.size() - at);
        std::memcpy(out, utf8.data() + at, ascii);
        out += ascii;
        at += ascii;
        if (at == utf8.size()) break;
        // A well-formed two- or three-byte sequence of a BMP character that GBK has.
        const auto b0 = static_cast<unsigned char>(utf8[at]);
        char32_t c = 0;
        std::size_t width = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF && at + 1 < utf8.size()) {
            const auto b1 = static_cast<unsigned char>(utf8[at + 1]);
            if ((b1 & 0xC0) == 0x80) c = ((b0 & 0x1Fu) << 6) | (b1 & 0x3Fu), width = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF && at + 2 < utf8.size()) {
            const auto b1 = static_cast<unsigned char>(utf8[at + 1]);
            const auto b2 = static_cast<unsigned char>(utf8[at + 2]);
            if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
                c = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
                // Overlong forms and surrogates are not well-formed.
                if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) width = 3;
            }
        }
        const std::string_view gbk = width > 0 ? units.of(static_cast<char16_t>(c)) : std::string_view();
        if (gbk.empty()) break;
        out[0] = gbk[0];
        if (gbk.size() == 2) out[1] = gbk[1];
        out += gbk.size();
        at += width;
    }
    converted = at;
    return out;
}

}  // namespace

std::string gbkToUtf8(std::string_view gbk) {
    const PairTable& table = pairTable();
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    std::size_t at = 0;
    while (at < gbk.size()) {
        const std::size_t ascii = asciiRun(gbk.data() + at, gbk.size() - at);
        out.append(gbk.data() + at, ascii);
        at += ascii;
        if (at == gbk.size()) break;
        const auto lead = static_cast<unsigned char>(gbk[at]);
        if (at + 1 < gbk.size() && lead >= kFirstLead && lead <= kLastLead) {
            const auto trail = static_cast<unsigned char>(gbk[at + 1]);
            if (trail >= kFirstTrail && trail <= kLastTrail) {
                const auto& entry = table.entries[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)];
                if (entry.length > 0) {
                    out.append(entry.bytes, entry.length);
                    at += 2;
                    continue;
                }
            }
        }
        // Something the table does not know: ICU converts the rest, from this character start on.
        out += icu::gbkToUtf8(gbk.substr(at));
        break;
    }
    return out;
}

std::string utf8ToGbk(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    appendUtf8AsGbk(out, utf8);
    return out;
}

void appendUtf8AsGbk(std::string& out, std::string_view utf8) {
    std::size_t converted = 0;
    // Written through a pointer, not appended a piece at a time: into a buffer on the stack for a short
    // text, as a cell is (then appended at once), else into room made in `out`. What the tables convert
    // is never longer in GBK than in UTF-8 (one byte for one, at most two for two or three).
    constexpr std::size_t kShort = 512;
    if (utf8.size() <= kShort) {
        std::array<char, kShort> buffer;
        const char* end = writeAsGbk(buffer.data(), utf8, converted);
        out.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    } else {
        const std::size_t from = out.size();
        out.resize(from + utf8.size());
        const char* end = writeAsGbk(out.data() + from, utf8, converted);
        out.resize(static_cast<std::size_t>(end - out.data()));
    }
    // Invalid, four bytes long, or a character GBK lacks: ICU converts the rest from there.
    if (converted < utf8.size()) out += icu::utf8ToGbk(utf8.substr(converted));
}

}  // namespace musha::fast
