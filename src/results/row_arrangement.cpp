// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/row_arrangement.h"

namespace musha {

namespace {

// Serves both row vectors; rowAt reaches a row held either way. Indices go in input order, and
// SortColumn::None keeps that order.
template <typename Rows>
std::vector<std::size_t> arrange(const Rows& rows, const FilterWords& filter, SortOrder order) {
    std::vector<std::size_t> shown;
    shown.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (filter.keeps(rowAt(rows, row).title)) shown.push_back(row);
    if (order.column != SortColumn::None) sortShownRows(shown, rows, order);
    return shown;
}

}  // namespace

// The filter and the order are applied by arrange, shared with the overload for rows held
// elsewhere.
std::vector<std::size_t> arrangeRows(const std::vector<ResultRow>& rows, const FilterWords& filter, SortOrder order) {
    return arrange(rows, filter, order);
}

std::vector<std::size_t> arrangeRows(const std::vector<const ResultRow*>& rows, const FilterWords& filter,
                                     SortOrder order) {
    return arrange(rows, filter, order);
}

}  // namespace musha
