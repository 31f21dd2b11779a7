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
// "size_bytes" is the size in bytes as the source gave it (result_row.h), null when unknown; "seeders" and "leechers" are
// numbers and "published" an ISO 8601 date ("2023-11-14T22:13:20Z"), each null when the source gave none. Merged rows (musha-cli --unique)
// also carry "sources", the list of their sources' names; their "source" is those names joined by ", ".
// TSV is a header line "title size size_bytes source address" and one line per row, an unknown size_bytes
// empty. The table and TSV show other columns, in the order given, when asked (--columns): the table's
// unknown numbers and dates are "-", the TSV's empty. In the table and TSV every control character of a cell (tabs, line breaks, escapes) is written
// as a blank, so nothing a site wrote reaches the terminal as a control. Everything printed is UTF-8; a source that
// never reported has the status "正在获取..." and count null. The sources are listed in the catalog's order
// (the six, then any a user added), each by its definition's id ("octopus"); a source turned off in the
// configuration is not listed.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sources/result_row.h"
#include "sources/source_catalog.h"
#include "sources/source_outcome.h"
#include "text/gbk_text.h"

namespace musha::cli {

enum class OutputFormat { Table, Json, Tsv };

// A column of the table or TSV; its name is its header ("title", "size", "size_bytes", "seeders",
// "leechers", "date", "source", "address", "detail").
enum class OutputColumn { Title, Size, SizeBytes, Seeders, Leechers, Date, Source, Address, Detail };

// The columns of a comma-separated list of names ("title,size,seeders"); nullopt when a name is none of
// them or the list is empty, and `unknown` then holds the name at fault.
std::optional<std::vector<OutputColumn>> outputColumnsNamed(std::string_view list, std::string* unknown = nullptr);
// Every column name, comma-separated, for messages.
std::string outputColumnNames();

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
// Without columns: title, size, source and address.
void printTable(std::ostream& out, const SearchOutcome& outcome, const std::vector<OutputColumn>& columns = {});
// Without columns: title, size, size_bytes, source and address.
void printTsv(std::ostream& out, const SearchOutcome& outcome, const std::vector<OutputColumn>& columns = {});

}  // namespace musha::cli
