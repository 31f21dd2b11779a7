// SPDX-License-Identifier: GPL-3.0-or-later
// Turning what the sources reported into the rows of the result list: the rows of every source, in the
// order of the catalog (the six, then those a user added), each source's rows in the order its page
// listed them. The readers made the rows (source_reader.h); the collation only orders and joins them.
//
//   std::vector<std::vector<ResultRow>> bySource = ...;   // by the sources' places in the catalog
//   std::vector<ResultRow> rows = collateRows(bySource);
//
// A pure function: what it is given is not changed, so collating twice gives the same rows.
#pragma once

#include <vector>

#include "sources/result_row.h"

namespace musha {

std::vector<ResultRow> collateRows(const std::vector<std::vector<ResultRow>>& bySource);

}  // namespace musha
