// SPDX-License-Identifier: GPL-3.0-or-later
// The GBK form of every single UTF-16 unit, built once from ICU's table: decoding "\u" escapes one unit
// at a time then costs a lookup instead of a converter call.
#pragma once

#include <string_view>

namespace musha {

// The GBK bytes of `unit` on its own; empty for the zero unit, a surrogate and every character GBK lacks.
std::string_view gbkOfUnit(char16_t unit);

}  // namespace musha
