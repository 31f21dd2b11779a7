// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of eight bytes at a time, for the passes over cells and answers that run over every byte: a word
// of eight bytes is tested with a few integer operations, and a byte a test marks has its high bit set.
//
//   const std::uint64_t w = byteWordAt("magnet:?", 0);
//   controlBytesIn(w) == 0;                    // no control byte among the eight
//   bytesWithin(w, 'a', 'z') != 0;             // some lower-case letter
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace musha {

inline constexpr std::uint64_t kByteOnes = 0x0101010101010101u;
inline constexpr std::uint64_t kByteHighBits = 0x8080808080808080u;

// The eight bytes of `text` from `at` (at + 8 <= text.size()), the first one lowest.
inline std::uint64_t byteWordAt(std::string_view text, std::size_t at) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    return word;
}

// The control bytes of `w` (below 0x20, zero included, and DEL) marked: a byte below 0x20 is told by
// (w - 0x20..) & ~w, DEL by the same test for zero on w ^ 0x7F... A byte above one rightly marked may be
// marked too, but none is when `w` holds no control byte: enough to tell whether it holds one.
constexpr std::uint64_t controlBytesIn(std::uint64_t w) {
    const std::uint64_t del = w ^ (kByteOnes * 0x7F);
    return (((w - kByteOnes * 0x20) & ~w) | ((del - kByteOnes) & ~del)) & kByteHighBits;
}

// The bytes of `w` from `low` to `high` marked, exactly, for a word whose bytes are all below 0x80 (so that
// no sum carries into the next byte): w + (0x80 - low) reaches the high bit from `low` on, w + (0x7F - high)
// above `high`.
constexpr std::uint64_t bytesWithin(std::uint64_t w, unsigned char low, unsigned char high) {
    return (w + kByteOnes * (0x80u - low)) & ~(w + kByteOnes * (0x7Fu - high)) & kByteHighBits;
}

}  // namespace musha
