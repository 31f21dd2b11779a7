// SPDX-License-Identifier: GPL-3.0-or-later
// The order in which result rows are shown: collation order (as collated), or by title, size, seeders,
// leechers, publication date or source name, either way round.
//
//   SortOrder order;                                       // collation order
//   order = nextSortOrder(order, SortColumn::Size);        // size, ascending
//   order = nextSortOrder(order, SortColumn::Size);        // size, descending
//   order = nextSortOrder(order, SortColumn::Size);        // collation order again
//   sortShownRows(shown, rows, order);                     // `shown`: indices into `rows`
//
// Titles compare by their GBK bytes with ASCII letter case ignored (GBK puts the common characters in
// pinyin order), leading blanks left out and runs of digits by their value (第5部 before 第20部); sizes by
// the rows' bytes (result_row.h), seeders, leechers and dates by their numbers, source names by their GBK
// bytes; rows whose size, seeders, leechers, date or source name is unknown (empty) come last whichever way
// round. Rows that compare equal keep their collation order.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "sources/result_row.h"

namespace musha {

enum class SortColumn { None, Title, Size, Seeders, Date, Leechers, Site };

struct SortOrder {
    SortColumn column = SortColumn::None;
    bool descending = false;

    bool operator==(const SortOrder&) const = default;
};

// What a click on the header of `clicked` makes of `current`: a new column sorts ascending, the sorted
// column turns descending, and a descending column goes back to collation order.
SortOrder nextSortOrder(SortOrder current, SortColumn clicked);

// Sorts `shown`, a list of indices into `rows`; with SortColumn::None into ascending index order, which
// is collation order.
void sortShownRows(std::vector<std::size_t>& shown, const std::vector<ResultRow>& rows, SortOrder order);
// The same over rows held elsewhere (a merged list, see same_torrent.h).
void sortShownRows(std::vector<std::size_t>& shown, const std::vector<const ResultRow*>& rows, SortOrder order);

// The order a command line names: "title", "size", "seeders" or "date", or one of them after "-"
// (descending: "-size"); nullopt for anything else.
std::optional<SortOrder> parseSortOrder(std::string_view text);

}  // namespace musha
