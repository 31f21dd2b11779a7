// SPDX-License-Identifier: GPL-3.0-or-later
// JSON numbers that no machine number holds: an integer past 64 bits, or a number past a double's range
// ("1e999999"). The parser refuses a whole answer for one of them, even in a field nobody reads; such a
// number is no value instead, as null is.
//
//   std::string answer = R"({"size": 1e999999, "name": "a"})";
//   nullUnreadableNumbers(answer);   // true; answer is {"size": null    , "name": "a"}
#pragma once

#include <string>

namespace musha {

// Writes "null" and blanks over every number of the JSON text `json` (outside its strings) that fits
// neither a 64-bit integer nor a double; true when it wrote over one. Every such number is at least four
// characters long, so the text keeps its length and every other byte its place.
bool nullUnreadableNumbers(std::string& json);

}  // namespace musha
