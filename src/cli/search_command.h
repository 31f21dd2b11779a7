// SPDX-License-Identifier: GPL-3.0-or-later
// The "search" command of musha-cli: one fetch cycle over the configured sources, collated as soon as
// every one has reported, printed as a table, JSON or tab-separated values.
//
//   SearchCommand c{.demo = true, .page = 1, .format = OutputFormat::Json, .keywordUtf8 = "中文"};
//   c.sort = SortOrder{SortColumn::Size, true};   // largest first
//   c.unique = true;                              // one row per info-hash
//   c.filterUtf8 = "1080p -cam";                  // titles holding 1080p and not cam
//   c.sourcesUtf8 = {"lesou", "磁力"};             // ask only these sources
//   c.columns = {OutputColumn::Title, OutputColumn::Seeders};   // the table's columns
//   int status = runSearch(c, std::cout, std::cerr);
//
// Page 1 is a new search; page N >= 2 is the page-turn cycle for page N (what the next-page button sends
// on reaching N, each source's placeholder included). With `demo` the site simulator runs as a child
// process (site_setup.h) and the configuration files are not read. The rows are merged first (when
// `unique`), then filtered, then sorted, as the window does. Throws ConfigError for a bad configuration.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/result_output.h"
#include "results/sort_order.h"

namespace musha::cli {

struct SearchCommand {
    std::optional<std::string> configPath;
    bool demo = false;
    int page = 1;
    OutputFormat format = OutputFormat::Table;
    std::string keywordUtf8;
    SortOrder sort;                // collation order unless asked
    bool unique = false;           // merge rows of the same info-hash
    std::string filterUtf8;        // filter words; empty keeps every row
    std::vector<std::string> sourcesUtf8;  // the sources to ask, as sourceOfCommandLineName reads them; empty: all
    std::vector<OutputColumn> columns;     // the table's or TSV's columns; empty: their usual ones
};

struct SearchRun {
    int status = 0;
    // Workers that had not ended when the command was done (a source past every bound): the program must
    // then end without static destructors (std::_Exit after flushing), which those workers may still use.
    bool workersLeft = false;
};

// Status 0 when the cycle ran, whatever the sites answered; 1 when the simulator could not start. Every
// source asked that gave no rows gets one line on `err`, terminal or not: "musha-cli: <name>: <why>
// (<outcome word>, <ms> ms)" (source_outcome.h); a source that has not reported
// when the guard (every request's limit plus matching time) expires is named on `err`, and the rows of
// the others are printed all the same. UsageError for a source name that names no source.
SearchRun runSearch(const SearchCommand& command, std::ostream& out, std::ostream& err);

}  // namespace musha::cli
