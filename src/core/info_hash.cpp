/*
 * Pulls a torrent's info-hash out of a magnet-style address and turns it into 40 lowercase hex
 * digits. It finds the "xt=urn:btih:" parameter without regard to letter case and takes its value
 * up to the next '&'. A 40-character value must be all hex and is lowercased, and a 32-character
 * value is read as base32 and re-encoded as hex. Any other length, or any character outside the
 * alphabet, gives nullopt.
 */
#include "core/info_hash.h"

#include <cstdint>

#include "text/byte_search.h"
#include "text/gbk_text.h"

namespace musha {

namespace {

constexpr std::string_view kHashParameter = "xt=urn:btih:";
constexpr char kHexDigits[] = "0123456789abcdef";

int hexValue(char c) {
    c = lowerAscii(c);
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int base32Value(char c) {
    c = lowerAscii(c);
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= '2' && c <= '7') return c - '2' + 26;
    return -1;
}

std::optional<std::string> fromHex(std::string_view digits) {
    std::string hash(digits.size(), '0');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (hexValue(digits[i]) < 0) return std::nullopt;
        hash[i] = lowerAscii(digits[i]);
    }
    return hash;
}

// 32 base32 characters are 160 bits: five at a time, written out four bits at a time.
std::optional<std::string> fromBase32(std::string_view characters) {
    std::string hash;
    hash.reserve(40);
    std::uint32_t bits = 0;
    int held = 0;
    for (char c : characters) {
        const int value = base32Value(c);
        if (value < 0) return std::nullopt;
        bits = (bits << 5) | static_cast<std::uint32_t>(value);
        held += 5;
        // Each character adds 5 bits, and every full 4 bits are written out as one hex digit, so
        // at most 8 bits are pending here and older bits shifted out of the 32-bit word are never
        // read. 32 characters make 160 bits, which is exactly 40 digits with none left over.
        while (held >= 4) {
            held -= 4;
            hash += kHexDigits[(bits >> held) & 0xF];
        }
    }
    return hash;
}

}  // namespace

std::optional<std::string> infoHashOf(std::string_view address) {
    const std::size_t at = findGbkIgnoringCase(address, kHashParameter, 0);
    if (at == npos) return std::nullopt;
    std::string_view hash = address.substr(at + kHashParameter.size());
    // With no '&', find returns npos and the substring runs to the end of the address.
    hash = hash.substr(0, hash.find('&'));
    if (hash.size() == 40) return fromHex(hash);
    if (hash.size() == 32) return fromBase32(hash);
    return std::nullopt;
}

}  // namespace musha
