// The keyword as it goes into a search site's address or form body.
//
//   escapeKeyword("100% a+b")      == "100%25 a%2Bb"        // the blank stays a raw blank
//   escapeKeyword("\xD6\xD0\xCE\xC4")  == "%E4%B8%AD%E6%96%87"  // GBK 中文 as escaped UTF-8
#pragma once

#include <string_view>

#include "text/gbk_text.h"

namespace musha {

// Escapes the GBK keyword as typed: each double-byte character becomes its UTF-8 bytes as "%XX"; the 32
// ASCII punctuation characters and tab, line feed and carriage return become "%XX" (always two upper-case
// hexadecimal digits); everything else, the blank included, stays as it is.
Text escapeKeyword(std::string_view keyword);

}  // namespace musha
