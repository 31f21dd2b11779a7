// SPDX-License-Identifier: GPL-3.0-or-later
// How musha-cli prints a collated search: a readable table, one JSON object, or tab-separated values.
//
//   {"keyword": "中文", "page": 1,
//    "sources": [{"id": "octopus", "name": "章鱼", "status": "得到结果3条", "count": 3,
//                 "outcome": "rows", "error": null, "ms": 41}, ...],
//    "rows": [{"title": ..., "size": "1.5 GB", "address": ..., "source": "章鱼", "size_bytes": 1610612736}, ...]}
//
// "outcome" is how the source's part ended, a word of outcomeWord (source_outcome.h), "error" its line
// (null for rows), "ms" the time it took; all three null for a source that never reported.
// "size_bytes" is the size in bytes (parseSizeBytes), null when unknown. Merged rows (musha-cli --unique)
// also carry "sources", the list of their sources' names; their "source" is those names joined by ", ".
// TSV is a header line "title size size_bytes source address" and one line per row, an unknown size_bytes
// empty. In the table and TSV every control character of a cell (tabs, line breaks, escapes) is written
// as a blank, so nothing a site wrote reaches the terminal as a control. Everything printed is UTF-8; a source that
// never reported has the status "正在获取..." and count null. The sources are listed in the catalog's order
// (the six, then any a user added), each by its definition's id ("octopus"); a source turned off in the
// configuration is not listed.
#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "sources/result_row.h"
#include "sources/source_catalog.h"
#include "sources/source_outcome.h"
#include "text/gbk_text.h"

namespace musha::cli {

enum class OutputFormat { Table, Json, Tsv };

struct SearchOutcome {
    Text keyword;  // GBK, as searched
    int page = 1;
    Text pageLabel;
    SourceCatalog searched = builtinCatalog();  // the sources searched; one turned off is not shown
    std::vector<std::optional<int>> counts = std::vector<std::optional<int>>(searched.size());  // by place
    std::vector<std::optional<SourceOutcome>> outcomes = std::vector<std::optional<SourceOutcome>>(searched.size());
    std::vector<ResultRow> rows;  // as shown: merged, filtered and sorted when asked
    // When rows were merged: per row, its sources' names (GBK), or none for a row that stands alone (its
    // source is then the row's own). Empty when rows were not merged.
    std::vector<std::vector<Text>> sources;
    std::size_t collatedCount = 0;  // rows the collation gave, before merging and filtering
    std::size_t mergedCount = 0;    // rows merged into an earlier one
};

void printJson(std::ostream& out, const SearchOutcome& outcome);
void printTable(std::ostream& out, const SearchOutcome& outcome);
void printTsv(std::ostream& out, const SearchOutcome& outcome);

}  // namespace musha::cli
