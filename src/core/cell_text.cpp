/*
 * Blanks control bytes in a cell's text, and tells whether an address holds neither a space nor a
 * control byte.
 */
#include "core/cell_text.h"

#include <algorithm>

namespace musha {

void blankControlCharacters(Text& cell) { std::replace_if(cell.begin(), cell.end(), isControlByte, ' '); }

bool isWholeAddress(std::string_view address) {
    return std::none_of(address.begin(), address.end(), [](char c) { return c == ' ' || isControlByte(c); });
}

}  // namespace musha
