// SPDX-License-Identifier: GPL-3.0-or-later
// Merging the rows that are the same torrent: rows that carry the same info-hash (in their address, or
// given apart by their source: infoHashOfRow in info_hash.h) become one row.
//
//   MergedRows merged = mergeSameTorrent(rows);       // rows in collation order; keep them alive
//   merged.rows[0]->source == "乐搜, bt工厂"            // GBK: the sources of its rows, joined
//   merged.mergedAway == rows.size() - merged.rows.size()
//
// A merged row takes the title, address and source id of its first row in collation order (the item
// actions ask that source), the size (bytes and text) of its largest known size (the first row's size
// when none is known), its rows' distinct sources, told apart by id (and an endpoint's indexers by their
// cells), their names joined by ", " in collation order, the most seeders and leechers any row gives, the earliest date any gives and
// the first detail page; it stands where its first row stood. Rows without an info-hash (资源海
// seed identifiers, anything else) are never merged.
//
// A row that stands alone is not copied: the merged list points at it in the input, which must outlive
// the MergedRows and stay unchanged. Only rows that stand for several are made anew.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sources/result_row.h"

namespace musha {

class MergedRows {
public:
    MergedRows() = default;
    MergedRows(MergedRows&&) = default;
    MergedRows& operator=(MergedRows&&) = default;
    // A copy would point into the original's merged rows.
    MergedRows(const MergedRows&) = delete;
    MergedRows& operator=(const MergedRows&) = delete;

    std::vector<const ResultRow*> rows;  // the merged list, in collation order
    std::size_t mergedAway = 0;          // how many rows went into an earlier one

    // The names of the distinct sources of merged row `index` when it stands for several rows, in
    // collation order; empty for a row that stands alone (its source is its own).
    const std::vector<Text>& sourcesOf(std::size_t index) const;

private:
    friend MergedRows mergeSameTorrent(const std::vector<ResultRow>& rows);

    struct Merge {
        ResultRow row;
        std::vector<Text> sources;             // distinct by id and cell together
        std::vector<std::string> sourceIds;    // the id of each of `sources`
    };
    std::vector<Merge> merges_;         // the rows that stand for several
    std::vector<std::size_t> mergeOf_;  // per merged row: its index in merges_, or kStandsAlone
    static constexpr std::size_t kStandsAlone = static_cast<std::size_t>(-1);
};

MergedRows mergeSameTorrent(const std::vector<ResultRow>& rows);

}  // namespace musha
