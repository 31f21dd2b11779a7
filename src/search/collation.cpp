// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/collation.h"

namespace musha {

std::vector<ResultRow> collateRows(const std::vector<std::vector<ResultRow>>& bySource) {
    // One allocation for all rows: growing source by source would move every earlier row each time.
    std::size_t total = 0;
    for (const std::vector<ResultRow>& rows : bySource) total += rows.size();
    std::vector<ResultRow> rows;
    rows.reserve(total);
    for (const std::vector<ResultRow>& source : bySource) rows.insert(rows.end(), source.begin(), source.end());
    return rows;
}

}  // namespace musha
