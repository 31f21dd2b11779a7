// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/info_hash.h"

#include "text/byte_search.h"
#include "text/gbk_text.h"

namespace musha {

namespace {

// Searched with ASCII letter case ignored, wherever it stands in the address.
constexpr std::string_view kHashParameter = "xt=urn:btih:";

int hexValue(char c) {
    // Folding to lower case lets either case of a hexadecimal digit count.
    c = lowerAscii(c);
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The base32 alphabet a-z for 0 to 25, then 2-7 for 26 to 31: 'Y' gives 24 and '2' gives 26.
int base32Value(char c) {
    c = lowerAscii(c);
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= '2' && c <= '7') return c - '2' + 26;
    return -1;
}

// 40 hexadecimal digits or 32 base32 characters into the 160 bits they write, `bitsPerCharacter` at a time.
std::optional<InfoHash> decode(std::string_view characters, int bitsPerCharacter, int (*valueOf)(char)) {
    InfoHash hash;
    std::uint32_t bits = 0;
    int held = 0;
    std::size_t out = 0;
    for (char c : characters) {
        const int value = valueOf(c);
        if (value < 0) return std::nullopt;
        // Older bits shift out of the 32-bit holder, but at most 12 bits are ever pending: in
        // base32, after two characters held is 10, one byte is written, and 2 bits stay for the
        // next one.
        bits = (bits << bitsPerCharacter) | static_cast<std::uint32_t>(value);
        held += bitsPerCharacter;
        if (held >= 8) {
            held -= 8;
            // The cast keeps the 8 bits just above the ones still held; 40 x 4 = 32 x 5 = 160
            // bits, so exactly 20 bytes are written for the lengths bareInfoHash lets through.
            hash.bytes[out++] = static_cast<std::uint8_t>(bits >> held);
        }
    }
    return hash;
}

}  // namespace

std::string InfoHash::hex() const {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(40);
    // The high nibble comes first: the byte 0xC1 becomes "c1".
    for (std::uint8_t byte : bytes) {
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0xF];
    }
    return text;
}

std::optional<InfoHash> infoHashOf(std::string_view address) {
    // Most addresses are magnet addresses as the collation writes them: no search needed for those.
    constexpr std::string_view kMagnet = "magnet:?xt=urn:btih:";
    // On the fast path `at` is set so that at plus the parameter's length lands just past the
    // magnet prefix; an address with another letter case falls to the search.
    const std::size_t at = address.starts_with(kMagnet) ? kMagnet.size() - kHashParameter.size()
                                                        : findGbkIgnoringCase(address, kHashParameter, 0);
    if (at == npos) return std::nullopt;
    // The hash ends at the next "&" or at the end of the address; its length alone chooses the
    // decoding.
    std::string_view hash = address.substr(at + kHashParameter.size());
    return bareInfoHash(hash.substr(0, hash.find('&')));
}

std::optional<InfoHash> bareInfoHash(std::string_view digits) {
    // Any other length has no hash: "12345678" is 8 characters long and gives none.
    if (digits.size() == 40) return decode(digits, 4, hexValue);
    if (digits.size() == 32) return decode(digits, 5, base32Value);
    return std::nullopt;
}

std::optional<InfoHash> infoHashOfRow(const ResultRow& row) {
    // An address's hash comes before the one the source gave apart; a row with neither has none
    // and is never merged.
    if (std::optional<InfoHash> hash = infoHashOf(row.address)) return hash;
    return bareInfoHash(row.infoHash);
}

}  // namespace musha
