// SPDX-License-Identifier: GPL-3.0-or-later
// The size markers and the cell bound of the built-in Octopus and Lesou definitions, for tests that cut
// sizes as the collation does.
#pragma once

#include <cstddef>
#include <string>

#include "sources/builtin_sources.h"

namespace musha::test {

inline const SizeCut& octopusSizes() { return *builtinDefinition("octopus")->cells.sizeCut; }
inline const SizeCut& lesouSizes() { return *builtinDefinition("lesou")->cells.sizeCut; }

inline const std::string kOctopusSizeLeft = octopusSizes().left;
inline const std::string kOctopusSizeRight = octopusSizes().right;
inline const std::string kOctopusSizeConsumed = octopusSizes().consumed;
inline const std::string kLesouSizeLeft = lesouSizes().left;
inline const std::string kLesouSizeRight = lesouSizes().right;
inline const std::size_t kMaxSizeCellBytes = lesouSizes().maxBytes;

}  // namespace musha::test
