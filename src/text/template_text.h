// SPDX-License-Identifier: GPL-3.0-or-later
// Filling the named places of a template: "{name}" is replaced by the value the lookup gives for name;
// a place whose name the lookup does not know stays as written, so a pattern's "{2}" or a page's braces
// pass through untouched.
//
//   expandTemplate("{site}/search.php?wd={keyword}", [&](std::string_view n) -> std::optional<std::string> {
//       if (n == "site") return "http://lesou.test"; if (n == "keyword") return "abc"; return std::nullopt; });
//   // "http://lesou.test/search.php?wd=abc"
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace musha {

using TemplateLookup = std::function<std::optional<std::string>(std::string_view name)>;

std::string expandTemplate(std::string_view text, const TemplateLookup& lookup);

// The length expandTemplate(text, lookup) would have, where `lengthOf` gives the length of the value of a
// name (nullopt: a name the lookup does not know); nothing is built, so a caller can refuse a text that
// would be too large before it takes the memory.
using TemplateLengthLookup = std::function<std::optional<std::size_t>(std::string_view name)>;
std::size_t expandedLength(std::string_view text, const TemplateLengthLookup& lengthOf);

// The names of the places `text` holds, in order: every "{name}" whose name is a word of lower-case
// letters, digits and "_" that starts with a letter (so a pattern's "{2}" or "{1,3}" is no place).
std::vector<std::string> templatePlaces(std::string_view text);

// True when `text` holds the place "{name}".
bool templateHas(std::string_view text, std::string_view name);

}  // namespace musha
