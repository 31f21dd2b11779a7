// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/text_pieces.h"

namespace musha {

std::vector<Text> splitPieces(std::string_view text, std::string_view delimiter) {
    std::vector<Text> pieces;
    std::size_t start = 0;
    if (!delimiter.empty()) {
        // findGbk counts characters from `start`, which always sits on a boundary: the text's start, or
        // just behind a delimiter found on a boundary.
        for (std::size_t at = findGbk(text, delimiter, 0); at != npos; at = findGbk(text, delimiter, start)) {
            pieces.emplace_back(text.substr(start, at - start));
            start = at + delimiter.size();
        }
    }
    if (start < text.size()) pieces.emplace_back(text.substr(start));
    return pieces;
}

}  // namespace musha
