// SPDX-License-Identifier: GPL-3.0-or-later
// The escapings a simulated site applies to what it writes, and the percent-decoding of what it reads.
// All text here is UTF-8.
//
//   htmlEscape("a<b & \"c\"")   == "a&lt;b &amp; &quot;c&quot;"
//   jsonEscape("中/x\n")         == "\\u4e2d\\/x\\n"        // what a PHP-style json_encode writes
//   percentEscape("a b[1]")     == "a%20b%5B1%5D"
//   percentDecode("%E4%B8%AD")  == "中"
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace musha::sim {

// `text` with &, <, > and " written as HTML entities, so that it can stand in element text and in a
// double-quoted attribute.
std::string htmlEscape(std::string_view text);

// The contents of a JSON string for `text`, in pure ASCII: \" \\ \/ \n \r \t for those characters, every
// other control character and every character above U+007F as \uXXXX with lower-case hexadecimal digits
// (two escapes, a surrogate pair, above U+FFFF). Invalid UTF-8 is written as \ufffd.
std::string jsonEscape(std::string_view text);

// Every byte other than the unreserved A-Z a-z 0-9 - . _ ~ as %XX (upper-case), as in a magnet's dn field.
std::string percentEscape(std::string_view bytes);

// The bytes that a percent-escaped text stands for: every "%XX" (hexadecimal digits of either case)
// becomes its byte. nullopt when a "%" is not followed by two hexadecimal digits.
std::optional<std::string> percentDecode(std::string_view escaped);

// `text` with every occurrence of `word` replaced, left to right, without overlap.
std::string replaceAll(std::string_view text, std::string_view word, std::string_view replacement);

}  // namespace musha::sim
