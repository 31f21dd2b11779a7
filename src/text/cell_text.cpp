// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/cell_text.h"

#include <algorithm>

namespace musha {

namespace {

// Whether `text` holds a control byte: one pass without a branch a byte, since nearly every cell holds
// none and is then left untouched.
bool holdsControlByte(std::string_view text) {
    bool found = false;
    for (const char c : text) found |= isControlByte(c);
    return found;
}

}  // namespace

void blankControlCharacters(Text& cell) {
    if (holdsControlByte(cell)) std::replace_if(cell.begin(), cell.end(), isControlByte, ' ');
}

bool isWholeAddress(std::string_view address) {
    return std::none_of(address.begin(), address.end(), [](char c) { return c == ' ' || isControlByte(c); });
}

}  // namespace musha
