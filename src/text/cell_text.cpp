// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/cell_text.h"

#include <algorithm>

#include "text/byte_words.h"
#include "text/fast_codec.h"

namespace musha {

namespace {

// Whether `text` holds a control byte, eight bytes at a time: nearly every cell holds none and is then left
// untouched.
bool holdsControlByte(std::string_view text) {
    std::uint64_t marked = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) marked |= controlBytesIn(byteWordAt(text, at));
    for (; at < text.size(); ++at) marked |= isControlByte(text[at]) ? kByteHighBits : 0;
    return marked != 0;
}

// True when every byte of `text` is printable ASCII (0x20 to 0x7E), eight bytes at a time; a byte from 0x80
// on is told by its high bit.
bool isPrintableAscii(std::string_view text) {
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        const std::uint64_t w = byteWordAt(text, at);
        if (((w & kByteHighBits) | controlBytesIn(w)) != 0) return false;
    }
    for (; at < text.size(); ++at)
        if (isControlByte(text[at]) || static_cast<unsigned char>(text[at]) >= 0x80) return false;
    return true;
}

}  // namespace

void appendUtf8Cell(Text& cell, std::string_view utf8) {
    if (isPrintableAscii(utf8)) {
        cell += utf8;
        return;
    }
    const std::size_t from = cell.size();
    fast::appendUtf8AsGbk(cell, utf8.substr(0, utf8.find('\0')));
    const auto added = cell.begin() + static_cast<std::ptrdiff_t>(from);
    if (holdsControlByte(std::string_view(cell).substr(from))) std::replace_if(added, cell.end(), isControlByte, ' ');
}

void blankControlCharacters(Text& cell) {
    if (holdsControlByte(cell)) std::replace_if(cell.begin(), cell.end(), isControlByte, ' ');
}

bool isWholeAddress(std::string_view address) {
    return std::none_of(address.begin(), address.end(), [](char c) { return c == ' ' || isControlByte(c); });
}

}  // namespace musha
