// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting a GBK text into the pieces between the occurrences of a delimiter, the way a row's address
// is split at "btih:" and the version announcement at "★".
//
//   splitPieces("magnet:?xt=urn:btih:abc", "btih:")  == {"magnet:?xt=urn:", "abc"}
//   splitPieces("a\xA1\xEF\xA1\xEF" "b\xA1\xEF", "\xA1\xEF")   == {"a", "", "b"}   (GBK "a★★b★")
//
// The delimiter is found by exact byte comparison and only on a character boundary (never inside a
// double-byte character). An empty piece before a delimiter is kept; the end of the text after the last
// delimiter is a piece only when it is not empty. An empty text has no pieces; an empty delimiter leaves
// a non-empty text as its one piece.
#pragma once

#include <string_view>
#include <vector>

#include "text/gbk_text.h"

namespace musha {

std::vector<Text> splitPieces(std::string_view text, std::string_view delimiter);

}  // namespace musha
