// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper: GBK text from a UTF-8 literal, so cases read as the text they stand for.
#pragma once

#include <string_view>

#include "text/encoding.h"

namespace musha::testing {

inline Text gbk(std::string_view utf8) { return utf8ToGbk(utf8); }

}  // namespace musha::testing
