// SPDX-License-Identifier: GPL-3.0-or-later
// One row of the collated result list: the four cells, all GBK.
#pragma once

#include <cstddef>
#include <vector>

#include "text/gbk_text.h"

namespace musha {

struct ResultRow {
    Text title;    // column 0
    Text size;     // column 1: a size text, "未知", or what the size cut answered
    Text address;  // column 2: magnet address, the site's link, or the ResourceSea seed identifier
    Text source;   // column 3: the source's display name

    bool operator==(const ResultRow&) const = default;
};

// Row `index` of a list that holds its rows, or points at rows held elsewhere (a merged list).
inline const ResultRow& rowAt(const std::vector<ResultRow>& rows, std::size_t index) { return rows[index]; }
inline const ResultRow& rowAt(const std::vector<const ResultRow*>& rows, std::size_t index) { return *rows[index]; }

}  // namespace musha
