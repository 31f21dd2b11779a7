// SPDX-License-Identifier: GPL-3.0-or-later
// Cells are text: what a page writes into a cell is shown, copied and printed as text, never as a control
// of a terminal, a clipboard or a shell.
//
//   Text title = "a\nb\x1B[31m";
//   blankControlCharacters(title);                               // "a b [31m"
//   isWholeAddress("magnet:?xt=urn:btih:abc");                   // true
//   isWholeAddress("magnet:?xt=urn:btih:abc rm -rf ~ #");        // false: never copied or opened as it is
//
// The control characters of GBK text are its bytes 0x00-0x1F and 0x7F: no byte of a double-byte
// character is one of them (the second byte is 0x40-0xFE but never 0x7F), so blanking them byte by byte
// never touches a character, and no GBK character stands for a C1 control (U+0080-U+009F).
#pragma once

#include <string_view>

#include "text/gbk_text.h"

namespace musha {

// True for a byte that is a control character in GBK text.
constexpr bool isControlByte(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return b < 0x20 || b == 0x7F;
}

// Every control character of `cell` (tab, line breaks, escape, DEL, ...) becomes a blank.
void blankControlCharacters(Text& cell);

// The cell of the UTF-8 text `utf8` appended to `cell`: its GBK form (as utf8ToGbk converts it, up to the
// first zero byte) with its control characters blanked. Nearly every cell of an answer is printable
// ASCII, which is its own cell: that is found eight bytes at a time and copied as it is.
void appendUtf8Cell(Text& cell, std::string_view utf8);

// True when `address` holds no blank and no control character: one word, which a shell, a clipboard
// paste or a download tool takes as it is. An empty address is whole.
bool isWholeAddress(std::string_view address);

}  // namespace musha
