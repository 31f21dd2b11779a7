// SPDX-License-Identifier: GPL-3.0-or-later
// Table-driven conversions between GBK and UTF-8 for the text that pages are made of: runs of ASCII are
// copied eight bytes at a time, and each double-byte character (or code point) is one table lookup. The
// tables are built once from ICU's own "windows-936" mapping, and whatever the tables do not cover
// (an invalid sequence, a character GBK lacks in a way the tables cannot tell) is handed to ICU from
// that point on, so the results are always exactly ICU's.
#pragma once

#include <string>
#include <string_view>

namespace musha::fast {

// As icu::gbkToUtf8.
std::string gbkToUtf8(std::string_view gbk);

// As icu::utf8ToGbk.
std::string utf8ToGbk(std::string_view utf8);

// utf8ToGbk(utf8) appended to `out`.
void appendUtf8AsGbk(std::string& out, std::string_view utf8);

}  // namespace musha::fast
