// SPDX-License-Identifier: GPL-3.0-or-later
// A size text as a number of bytes: what a row keeps as its bytes (result_row.h) when its source gives
// only a size text, read once where the row is made.
//
//   parseSizeBytes("1.5 GB")   == 1610612736        // units are powers of 1024
//   parseSizeBytes("1,024 KB") == 1048576           // "," groups thousands
//   parseSizeBytes("3.2 GiB")  == 3435973836
//   parseSizeBytes("1234567891") == 1234567891      // a whole number of a unit is exact
//   parseSizeBytes("未知")     == std::nullopt      // anything that is not a size has no number
//
// A size is blanks, a number (digits, "," between digit groups, at most one "."), blanks, and a unit: B,
// K, M, G, T or P, each optionally followed by "B" or "iB", letter case ignored; a number without a unit
// is bytes. Nothing else may follow but blanks. The cell is GBK; sizes are ASCII.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace musha {

std::optional<std::uint64_t> parseSizeBytes(std::string_view sizeText);

}  // namespace musha
