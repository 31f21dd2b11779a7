// SPDX-License-Identifier: GPL-3.0-or-later
// Which rows a front end shows, and in what order: those whose title the filter words keep, sorted.
//
//   std::vector<std::size_t> shown = arrangeRows(rows, parseFilterWords(words), {SortColumn::Size, true});
//   for (std::size_t i : shown) print(rows[i]);
//
// The window and musha-cli arrange the same way; merging (same_torrent.h) comes first when asked for.
#pragma once

#include <cstddef>
#include <vector>

#include "results/filter_words.h"
#include "results/sort_order.h"
#include "sources/result_row.h"

namespace musha {

// Indices into `rows` of the rows `filter` keeps, in `order`.
std::vector<std::size_t> arrangeRows(const std::vector<ResultRow>& rows, const FilterWords& filter, SortOrder order);
// The same over rows held elsewhere (a merged list, see same_torrent.h).
std::vector<std::size_t> arrangeRows(const std::vector<const ResultRow*>& rows, const FilterWords& filter,
                                     SortOrder order);

}  // namespace musha
