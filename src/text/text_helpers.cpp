// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/text_helpers.h"

#include <cstring>

namespace musha {

namespace {

// The two-byte full-width blank that trimBlanks strips besides the ASCII space; it is compared as
// one whole character.
constexpr std::string_view kFullWidthBlank = "\xA1\xA1";

// `piece` without ASCII and full-width blanks at either end, trimmed character by character.
std::string_view trimBlanks(std::string_view piece) {
    // begin moves past a blank only while nothing else has been seen, and end moves only on a
    // character that is not a blank, so trailing blanks never count.
    std::size_t begin = 0;
    std::size_t end = 0;  // end of the last character that is not a blank
    bool leading = true;
    for (std::size_t at = 0; at < piece.size();) {
        // A lead byte takes its trail byte with it, so a blank byte inside a double-byte character
        // is not taken for a blank; a lead byte that is the last byte counts alone.
        const std::size_t width = (isLeadByte(piece[at]) && at + 1 < piece.size()) ? 2 : 1;
        const std::string_view character = piece.substr(at, width);
        const bool blank = character == " " || character == kFullWidthBlank;
        if (blank && leading) {
            begin = at + width;
        } else if (!blank) {
            leading = false;
            end = at + width;
        }
        at += width;
    }
    // Example: a full-width blank and then "ab " give begin 2 and end 4, so "ab"; a piece of
    // blanks only leaves end at 0 and gives an empty view.
    return end > begin ? piece.substr(begin, end - begin) : std::string_view{};
}

}  // namespace

Cut findBetween(std::string_view source, std::string_view left, std::string_view right, std::size_t from) {
    Cut cut;
    const std::size_t leftAt = findGbkIgnoringCase(source, left, from);
    if (leftAt == npos) return cut;
    cut.leftFound = true;
    cut.begin = leftAt + left.size();
    // The right marker is searched from just behind the left one, so the two never overlap; begin
    // and end stay 0 when their marker is missing.
    const std::size_t rightAt = findGbkIgnoringCase(source, right, cut.begin);
    if (rightAt == npos) return cut;
    cut.rightFound = true;
    cut.end = rightAt;
    return cut;
}

Text textBetween(std::string_view source, std::string_view left, std::string_view right, long start) {
    // The 1-based start becomes a 0-based offset: start 5 searches from byte 4, and 0 or a
    // negative start searches from the beginning.
    const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
    const Cut cut = findBetween(source, left, right, from);
    if (!cut.leftFound) return Text(kLeftMarkerMissing);
    if (!cut.rightFound) return {};
    return Text(source.substr(cut.begin, cut.end - cut.begin));
}

namespace {

// `source` with every occurrence of `word` replaced, the first of which is at `at`.
Text replaceFrom(std::string_view source, std::string_view word, std::string_view replacement, std::size_t at) {
    Text out;
    out.reserve(source.size());
    std::size_t copied = 0;
    while (at != npos) {
        out.append(source.substr(copied, at - copied));
        out.append(replacement);
        // The next search starts behind the replaced occurrence in the source, so what the
        // replacement inserts is never searched and occurrences never overlap.
        copied = at + word.size();
        at = findGbk(source, word, copied);
    }
    out.append(source.substr(copied));
    return out;
}

}  // namespace

Text replaceWord(std::string_view source, std::string_view word, std::string_view replacement) {
    const std::size_t at = findGbk(source, word, 0);
    if (at == npos) return Text(source);
    return replaceFrom(source, word, replacement, at);
}

namespace {

// Replaces every occurrence of `word` (the first at `at`) in `text` by a replacement no longer than it,
// left to right in the same buffer: what is written never reaches what is still to be searched.
void replaceShorterInPlace(Text& text, std::string_view word, std::string_view replacement, std::size_t at) {
    std::size_t read = 0;
    std::size_t write = 0;
    while (at != npos) {
        // memmove because the ranges can overlap; write never passes read, since each replacement
        // is at most as long as its word, so the search from read still sees the untouched rest.
        std::memmove(text.data() + write, text.data() + read, at - read);
        write += at - read;
        std::memcpy(text.data() + write, replacement.data(), replacement.size());
        write += replacement.size();
        read = at + word.size();
        at = findGbk(text, word, read);
    }
    std::memmove(text.data() + write, text.data() + read, text.size() - read);
    text.resize(write + text.size() - read);
}

// Calls `apply(word)` for each piece of the word list: split at blanks, trimmed, empty pieces skipped.
template <typename Apply>
void forEachWord(std::string_view wordList, Apply apply) {
    std::size_t pieceStart = 0;
    while (pieceStart < wordList.size()) {
        // Only the ASCII space splits the list; a full-width blank between two words stays in the
        // piece and is only trimmed at its ends, and repeated spaces give empty pieces that are
        // skipped.
        std::size_t pieceEnd = wordList.find(' ', pieceStart);
        if (pieceEnd == npos) pieceEnd = wordList.size();
        const std::string_view word = trimBlanks(wordList.substr(pieceStart, pieceEnd - pieceStart));
        pieceStart = pieceEnd + 1;
        if (!word.empty()) apply(word);
    }
}

}  // namespace

void replaceWordsInPlace(Text& text, std::string_view wordList, std::string_view replacement) {
    forEachWord(wordList, [&](std::string_view word) {
        const std::size_t at = findGbk(text, word, 0);
        if (at == npos) return;
        if (replacement.size() <= word.size())
            replaceShorterInPlace(text, word, replacement, at);
        else
            text = replaceFrom(text, word, replacement, at);
    });
}

bool replaceWordsWithin(Text& text, std::string_view wordList, std::string_view replacement, std::size_t maxSize) {
    bool within = text.size() <= maxSize;
    forEachWord(wordList, [&](std::string_view word) {
        if (!within) return;
        const std::size_t at = findGbk(text, word, 0);
        if (at == npos) return;
        if (replacement.size() <= word.size()) {
            replaceShorterInPlace(text, word, replacement, at);
            return;
        }
        std::size_t count = 0;
        // Counted with the same non-overlapping steps replaceFrom takes, so count is exactly the
        // number it would replace.
        for (std::size_t next = at; next != npos; next = findGbk(text, word, next + word.size())) ++count;
        // Dividing the free room by the growth per occurrence avoids multiplying count; example:
        // maxSize 100, size 90, word 2 bytes, replacement 5: 10 / 3 = 3, below 4 occurrences, so
        // false and the text is left as it was.
        if ((maxSize - text.size()) / (replacement.size() - word.size()) < count) {
            within = false;
            return;
        }
        text = replaceFrom(text, word, replacement, at);
    });
    return within;
}

Text replaceWords(std::string_view source, std::string_view wordList, std::string_view replacement) {
    Text text(source);
    replaceWordsInPlace(text, wordList, replacement);
    return text;
}

}  // namespace musha
