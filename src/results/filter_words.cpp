// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/filter_words.h"

namespace musha {

namespace {

// The GBK full-width blank, two bytes, which counts as a separator just like a space or a tab.
constexpr std::string_view kFullWidthBlank = "\xA1\xA1";

// The length of the blank at `at`, 0 when none stands there.
std::size_t blankAt(std::string_view text, std::size_t at) {
    // The caller keeps `at` below the size; at the last byte substr gives one byte, so the
    // two-byte test cannot match there.
    if (text[at] == ' ' || text[at] == '\t') return 1;
    if (text.substr(at, 2) == kFullWidthBlank) return 2;
    return 0;
}

}  // namespace

FilterWords parseFilterWords(std::string_view wordsGbk) {
    FilterWords words;
    std::size_t at = 0;
    while (at < wordsGbk.size()) {
        if (const std::size_t blank = blankAt(wordsGbk, at)) {
            at += blank;
            continue;
        }
        // The word runs to the next blank, stepping two bytes past a lead byte so that a trail
        // byte is never taken for the start of a blank.
        const std::size_t begin = at;
        while (at < wordsGbk.size() && blankAt(wordsGbk, at) == 0) at += isLeadByte(wordsGbk[at]) ? 2 : 1;
        const std::string_view word = wordsGbk.substr(begin, at - begin);
        // The word has at least one byte, since a blank was ruled out at `begin`: "-cam" excludes
        // "cam", a lone "-" is dropped, "--x" excludes "-x".
        if (word.front() != '-')
            words.included.emplace_back(word);
        else if (word.size() > 1)
            words.excluded.emplace_back(word.substr(1));
    }
    return words;
}

bool FilterWords::keeps(std::string_view title) const {
    // Every included word must be found and no excluded word may be, so empty lists keep every
    // title.
    for (const Text& word : included)
        if (findGbkIgnoringCase(title, word, 0) == npos) return false;
    for (const Text& word : excluded)
        if (findGbkIgnoringCase(title, word, 0) != npos) return false;
    return true;
}

}  // namespace musha
