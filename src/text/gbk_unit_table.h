// SPDX-License-Identifier: GPL-3.0-or-later
// The GBK form of every single UTF-16 unit, built once from ICU's table: decoding "\u" escapes one unit
// at a time then costs a lookup instead of a converter call.
#pragma once

#include <array>
#include <string_view>

namespace musha {

// The GBK bytes of every UTF-16 unit.
class GbkUnitTable {
public:
    // The GBK bytes of `unit` on its own; empty for the zero unit, a surrogate and every character GBK lacks.
    std::string_view of(char16_t unit) const { return {bytes_[unit].data(), length_[unit]}; }

private:
    friend class GbkUnitTableBuilder;
    std::array<unsigned char, 65536> length_{};  // 0 to 2
    std::array<std::array<char, 2>, 65536> bytes_{};
};

// The table, built on first use (thread-safe) and kept for the process: one lookup a character for a
// conversion that asks for it once.
const GbkUnitTable& gbkUnitTable();

// gbkUnitTable().of(unit).
std::string_view gbkOfUnit(char16_t unit);

}  // namespace musha
