// SPDX-License-Identifier: GPL-3.0-or-later
// The keyword as it goes into a search site's address or form body.
//
//   escapeKeyword("100% a+b")      == "100%25 a%2Bb"        // the blank stays a raw blank
//   escapeKeyword("\xD6\xD0\xCE\xC4")  == "%E4%B8%AD%E6%96%87"  // GBK 中文 as escaped UTF-8
#pragma once

#include <string_view>

#include "text/gbk_text.h"

namespace musha {

// How a site wants its keyword: the bytes of a double-byte character, and the blank.
struct KeywordEscaping {
    enum class Encoding { Utf8, Gbk };
    enum class Blank { AsIs, Percent20, Plus };
    Encoding encoding = Encoding::Utf8;  // a double-byte character as its UTF-8 bytes, or its two GBK bytes
    Blank blank = Blank::AsIs;           // a blank as it stands, as "%20", or as "+"

    bool operator==(const KeywordEscaping&) const = default;
};

// Escapes the GBK keyword as typed: each double-byte character becomes its bytes in `escaping`'s encoding
// (UTF-8 by default) as "%XX"; the 32 ASCII punctuation characters and tab, line feed and carriage return
// become "%XX" (always two upper-case hexadecimal digits); the blank becomes what `escaping` says (by
// default it stays as it is); everything else stays as it is.
//
//   escapeKeyword("\xD6\xD0 a", {KeywordEscaping::Encoding::Gbk, KeywordEscaping::Blank::Plus}) == "%D6%D0+a"
Text escapeKeyword(std::string_view keyword, const KeywordEscaping& escaping = {});

}  // namespace musha
