// Merging the rows that are the same torrent: rows whose addresses carry the same info-hash (see
// info_hash.h) become one row.
//
//   MergedRows merged = mergeSameTorrent(rows);       // rows in collation order
//   merged.rows[0].source == "乐搜, bt工厂"             // GBK: the sources of its rows, joined
//   merged.mergedAway == rows.size() - merged.rows.size()
//
// A merged row takes the title and address of its first row in collation order, the size text of its
// largest known size (the first row's size when none is known) and its rows' distinct source names,
// joined by ", " in collation order; it stands where its first row stood. Rows without an info-hash (资源海
// seed identifiers, anything else) are never merged.
#pragma once

#include <cstddef>
#include <vector>

#include "core/result_row.h"

namespace musha {

struct MergedRows {
    std::vector<ResultRow> rows;
    // For each merged row that stands for several rows, the distinct source names of its rows, in
    // collation order; empty for a row that stands alone (its source is the row's own).
    std::vector<std::vector<Text>> sources;
    std::size_t mergedAway = 0;  // how many rows went into an earlier one
};

MergedRows mergeSameTorrent(const std::vector<ResultRow>& rows);

}  // namespace musha
