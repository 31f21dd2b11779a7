// SPDX-License-Identifier: GPL-3.0-or-later
// An info-hash as a source writes it apart from the address: 40 hexadecimal digits in either case.
//
//   lowerHexHash("ABCDEF0123456789ABCDEF0123456789ABCDEF01") == "abcdef0123456789abcdef0123456789abcdef01"
//   lowerHexHash("not a hash") == ""
#pragma once

#include <string_view>

#include "text/gbk_text.h"

namespace musha {

// `text` in lower case when it is 40 hexadecimal digits, else "".
Text lowerHexHash(std::string_view text);

}  // namespace musha
