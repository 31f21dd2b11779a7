// SPDX-License-Identifier: GPL-3.0-or-later
// A size given in bytes written as the size cells of sites write it, in powers of 1024 (the units
// parseSizeBytes in text/size_bytes.h reads back).
//
//   sizeTextOfBytes(512)          == "512 B"
//   sizeTextOfBytes(1610612736)   == "1.5 GB"
//   sizeTextOfBytes(731906048)    == "698 MB"
//   sizeTextOfBytes(25375539)     == "24.2 MB"     // at most two decimals, trailing zeros dropped
#pragma once

#include <cstdint>
#include <string>

namespace musha {

std::string sizeTextOfBytes(std::uint64_t bytes);

}  // namespace musha
