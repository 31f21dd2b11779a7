// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions between GBK text, UTF-16 and UTF-8, over ICU's "windows-936" converter.
//
//   Text title = utf8ToGbk(body);           // page bytes from a site -> GBK
//   Bytes wide = gbkToUtf16(title);         // UTF-16LE units + one zero unit, for a wide API
//   std::string shown = gbkAsUtf8(title);   // UTF-8 for a terminal, JSON or Qt
//
// None of them fails: a conversion that cannot be done yields "" or empty bytes. Characters that GBK
// lacks become "?", invalid UTF-8 becomes U+FFFD and so "?". All of them are safe to call from any
// number of threads at once (each thread keeps converters of its own).
#pragma once

#include <string_view>

#include "text/gbk_text.h"

namespace musha {

// UTF-16LE units of `text` (up to its first zero byte) followed by one zero unit (two zero bytes).
Bytes gbkToUtf16(std::string_view text);

// UTF-8 encoding of `text` (up to its first zero byte) followed by one zero byte.
Bytes gbkToUtf8(std::string_view text);

// UTF-8 encoding of `text` (up to its first zero byte), with no terminating zero.
std::string gbkAsUtf8(std::string_view text);

// GBK text of UTF-8 `bytes`, ending before the first zero byte of the input.
Text utf8ToGbk(std::string_view bytes);

// GBK text of UTF-16LE `bytes`, converted up to the first zero unit (or the end; an odd last byte is
// ignored).
Text utf16ToGbk(std::string_view bytes);

// GBK text of UTF-16LE `bytes` (an odd last byte is ignored) that ends at the first unit GBK lacks or
// the first zero unit: such a unit is not replaced but cuts the text there.
Text unicodeToGbk(std::string_view bytes);

}  // namespace musha
