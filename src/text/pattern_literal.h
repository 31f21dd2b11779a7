// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed text every match of a pattern starts with, for telling a user where a pattern that matched
// nothing would have begun.
//
//   leadingLiteral("<h2><a href=\"-(.*?)\"")  == "<h2><a href=\"-"
//   leadingLiteral("\\[b\\]x+y")              == "[b]"      // the quantified x may be absent
//   leadingLiteral("a|b")                     == ""         // no text every match starts with
//
// `pattern` is GBK text in PCRE2 syntax; a double-byte character counts as one. A leading "^" is passed
// over; the text ends at the first character that is not literal (an escape of a letter or digit, a
// class, a group, the dot, an anchor), and a character a quantifier follows is left out. A pattern with
// an alternative at its top level has none.
#pragma once

#include <string>
#include <string_view>

namespace musha {

std::string leadingLiteral(std::string_view pattern);

}  // namespace musha
