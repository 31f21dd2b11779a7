// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting and cleaning page text: the steps every source adapter, the collation and the preview use.
//
//   textBetween("a<b>1.2 GB</b>", "<B>", "</B>")                 == "1.2 GB"
//   replaceWords(page, "<font color=\"red\">", "")               // removes every "<font" and every
//                                                                // "color=\"red\">", the blank stays
//   unescapeJson("\\u4e2d\\/x")                                  == "\xD6\xD0/x"   (GBK 中/x)
//
// All searches are double-byte aware: a match only begins at the first byte of a character. Nothing
// fails; the results are as documented below.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/gbk_text.h"

namespace musha {

// What textBetween answers when the left marker is missing; callers show or use it like any text.
inline constexpr std::string_view kLeftMarkerMissing = "\xD5\xD2\xB2\xBB\xB5\xBD\xD7\xF3\xB1\xDF\xB5\xC4\xCE\xC4\xB1\xBE";  // 找不到左边的文本

// The text between the first `left` at or after the 1-based `start` (below 1: the first character) and
// the first `right` after it, markers found ignoring the case of ASCII letters. A missing left marker
// gives kLeftMarkerMissing, a missing right marker "".
Text textBetween(std::string_view source, std::string_view left, std::string_view right, long start = 0);

// Where textBetween found its cut, for callers that walk a text from left to right.
struct Cut {
    bool leftFound = false;   // false: the answer is kLeftMarkerMissing
    bool rightFound = false;  // false (with leftFound): the answer is ""
    std::size_t begin = 0;    // 0-based offset of the first byte after the left marker
    std::size_t end = 0;      // 0-based offset of the right marker
};

// The positions textBetween uses, searching the left marker from the 0-based offset `from`.
Cut findBetween(std::string_view source, std::string_view left, std::string_view right, std::size_t from);

// `source` with every occurrence of each word of `wordList` replaced by `replacement`. The list is split
// at every blank; each piece is trimmed of ASCII and full-width blanks and skipped when nothing is left.
// Pieces apply in order, each over the whole text, left to right, exact, without overlap; what a
// replacement inserts is not searched again by the same piece.
Text replaceWords(std::string_view source, std::string_view wordList, std::string_view replacement);

// As replaceWords, on `text` itself. Where a replacement is no longer than its word (every clean-up of
// the sources), the text is rewritten in its own buffer: no page-sized allocation per word.
void replaceWordsInPlace(Text& text, std::string_view wordList, std::string_view replacement);

// As replaceWordsInPlace, unless the text would grow past `maxSize` bytes: then false, with `text` as the
// pieces before the one that would have passed it left it. Occurrences are counted before a longer
// replacement is written, so no step ever builds a text past the bound.
bool replaceWordsWithin(Text& text, std::string_view wordList, std::string_view replacement, std::size_t maxSize);

// Every occurrence of the single `word` replaced (no splitting, no trimming); `source` unchanged when
// `word` is empty.
Text replaceWord(std::string_view source, std::string_view word, std::string_view replacement);

// `source` with every "\u" escape decoded by decodeUnicodeEscape and then every "\/" turned into "/".
// Other escapes stay as they are.
Text unescapeJson(std::string_view source);

// One escape: "\u" and up to four more characters. A value below 255 (or input that does not start with
// "\u") is returned unchanged; otherwise the GBK form of the value's UTF-16 units (see unicodeToGbk),
// which is "" for a character GBK lacks.
Text decodeUnicodeEscape(std::string_view escape);

}  // namespace musha
