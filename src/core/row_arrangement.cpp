/*
 * Decides which rows the list shows and in what order, as indices into `rows`. Rows whose title
 * the filter keeps are taken in their original order and then sorted when a column is chosen, and
 * the rows themselves never move.
 */
#include "core/row_arrangement.h"

namespace musha {

std::vector<std::size_t> arrangeRows(const std::vector<ResultRow>& rows, const FilterWords& filter, SortOrder order) {
    std::vector<std::size_t> shown;
    shown.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (filter.keeps(rows[row].title)) shown.push_back(row);
    if (order.column != SortColumn::None) sortShownRows(shown, rows, order);
    return shown;
}

}  // namespace musha
