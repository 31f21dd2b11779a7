// SPDX-License-Identifier: GPL-3.0-or-later
// GBK text: the one text type of musha's core.
//
// Every text inside the core is a std::string of GBK bytes (code page 936) that holds no zero byte.
// Positions are byte positions; a byte of 0x80 or more starts a double-byte character whose second
// byte follows it, and every search in the core moves character by character, so a match never
// begins inside a double-byte character.
//
//   const Text page = utf8ToGbk(body);                 // from the network
//   std::size_t at = findGbk(page, "<b>", 0);          // byte offset, or npos
//   std::size_t ci = findGbkIgnoringCase(page, "<B>", 0);
//
// Bytes are any byte sequence (page bodies as received, UTF-8 and UTF-16 buffers); they may hold zeros.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace musha {

using Text = std::string;   // GBK bytes, no zero byte
using Bytes = std::string;  // any bytes

inline constexpr std::size_t npos = std::string_view::npos;

// True when `byte` starts a double-byte character.
constexpr bool isLeadByte(char byte) { return static_cast<unsigned char>(byte) >= 0x80; }

// The first occurrence of `needle` in `haystack` at or after the 0-based offset `from` that begins on a
// character boundary, counting characters from `from`; npos when there is none or `needle` is empty.
// Exact byte comparison. Linear in the length of `haystack`.
std::size_t findGbk(std::string_view haystack, std::string_view needle, std::size_t from);

// As findGbk, but ASCII letters compare without regard to case (bytes of double-byte characters
// always compare exactly).
std::size_t findGbkIgnoringCase(std::string_view haystack, std::string_view needle, std::size_t from);

// `text` up to (not including) its first zero byte: where a zero-terminated text would end.
std::string_view untilZero(std::string_view text);

}  // namespace musha
