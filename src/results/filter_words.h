// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a filter over result titles: every word must stand in the title, and a word written with
// a leading "-" must not.
//
//   const FilterWords words = parseFilterWords("1080p -cam");   // GBK
//   words.keeps("Movie 1080P BluRay")   == true                   // ASCII letter case is ignored
//   words.keeps("Movie 1080p CAM")      == false
//
// Words are separated by blanks, half-width (space, tab) or full-width (GBK A1 A1); a lone "-" is no
// word. No words keep every title. Titles and words are GBK; a word matches only at character starts.
#pragma once

#include <string_view>
#include <vector>

#include "text/gbk_text.h"

namespace musha {

struct FilterWords {
    std::vector<Text> included;
    std::vector<Text> excluded;

    bool empty() const { return included.empty() && excluded.empty(); }
    bool keeps(std::string_view title) const;
};

FilterWords parseFilterWords(std::string_view wordsGbk);

}  // namespace musha
