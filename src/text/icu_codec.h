// SPDX-License-Identifier: GPL-3.0-or-later
// ICU converters for the text layer: one "windows-936" and one "UTF-8" converter per thread, opened on
// first use and closed when the thread ends, so every conversion is safe from any thread at once and
// costs no converter set-up. A character GBK lacks always becomes "?" (the converters' substitute).
#pragma once

#include <string>
#include <string_view>

namespace musha::icu {

// UTF-8 of GBK `gbk` (its invalid sequences become U+FFFD).
std::string gbkToUtf8(std::string_view gbk);

// UTF-16 units of GBK `gbk`.
std::u16string gbkToUtf16(std::string_view gbk);

// GBK of UTF-8 `utf8` (invalid sequences become U+FFFD, which GBK lacks, so "?").
std::string utf8ToGbk(std::string_view utf8);

// GBK of UTF-16 `units` (an unpaired surrogate counts as a character GBK lacks).
std::string utf16ToGbk(std::u16string_view units);

}  // namespace musha::icu
