// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/hex_hash.h"

#include "text/byte_words.h"

namespace musha {

// Eight digits at a time, since the digits of a hash are random and a test per digit mispredicts about
// every other one: a byte is a digit, or a letter a-f once 0x20 is set in it (which makes A-F a-f and
// leaves digits as they are).
Text lowerHexHash(std::string_view text) {
    if (text.size() != 40) return {};
    Text hash(text);
    for (std::size_t at = 0; at < hash.size(); at += 8) {
        std::uint64_t w = byteWordAt(hash, at);
        if ((w & kByteHighBits) != 0) return {};
        const std::uint64_t digits = bytesWithin(w, '0', '9');
        const std::uint64_t letters = bytesWithin(w | kByteOnes * 0x20, 'a', 'f');
        if ((digits | letters) != kByteHighBits) return {};
        w |= letters >> 2;  // 0x20 in each letter
        std::memcpy(hash.data() + at, &w, sizeof w);
    }
    return hash;
}

}  // namespace musha
