// SPDX-License-Identifier: GPL-3.0-or-later
// Whether bytes are well-formed text of an encoding, for telling a user that a page is not in the
// encoding a definition reads it in.
//
//   firstInvalidUtf8("abc\xE4\xB8")   == 3        // a character cut short
//   firstInvalidGbk("\xD6\xD0\x41")   == npos     // "中A"
//
// Each gives the offset of the first byte that starts no well-formed character, or npos when there is
// none. Linear, no allocation.
#pragma once

#include <cstddef>
#include <string_view>

namespace musha {

// UTF-8 as RFC 3629 has it: no overlong forms, no surrogates, nothing past U+10FFFF.
std::size_t firstInvalidUtf8(std::string_view bytes);

// Code page 936: ASCII, or a lead byte 0x81-0xFE followed by a trail byte 0x40-0xFE other than 0x7F.
std::size_t firstInvalidGbk(std::string_view bytes);

}  // namespace musha
