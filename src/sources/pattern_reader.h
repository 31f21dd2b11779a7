// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern reader: a page decoded into GBK text, cleaned by the definition's steps, matched by its
// pattern, and each match made a row by its cells (source_definition.h).
//
//   PageMatches m = processSourcePage(*builtinDefinition("lesou"), fetched, "lesou.test");
//   m.page;      // the cleaned page text
//   m.matches;   // the pattern's matches over it
//   appendSourceRows(definition, m.page, m.matches, rows);
//
// A hostile page or definition cannot make a worker run on or eat the machine: the clean-up may grow a
// page to at most kCleanGrowth times its size plus kCleanSlack (past that the source fails), and matching
// runs within pageMatchingBudget (regex_engine.h: bounded time, at most kMaxRowsPerPage rows). A source
// that fails gives a line saying why, naming the key of the definition at fault. The functions keep no
// state and may run on any number of threads at once.
#pragma once

#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "sources/result_row.h"
#include "sources/source_definition.h"
#include "sources/source_reader.h"
#include "text/gbk_text.h"
#include "text/match_list.h"
#include "text/regex_engine.h"

namespace musha {

// The bounds of one page's way through the reader.
inline constexpr std::size_t kMaxRowsPerPage = 500'000;
inline constexpr std::size_t kCleanGrowth = 8;
inline constexpr std::size_t kCleanSlack = 1u << 20;

// The matching budget of one page: regex::Budget's time bounds, at most kMaxRowsPerPage rows, `stop`.
regex::Budget pageMatchingBudget(std::stop_token stop = {});

// The definition's pattern with `host` written in, unchanged (its dots included), where it holds "{host}".
Text sourcePattern(const SourceDefinition& source, std::string_view host);

// The definition's decoding of a fetched answer into GBK text.
Text decodeSourcePage(const SourceDefinition& source, std::string_view fetched);

// The offset of the first byte of `fetched` that the definition's decoding does not take as text (no
// UTF-8, or no GBK; a JSON answer takes any), or npos.
std::size_t firstUndecodableByte(const SourceDefinition& source, std::string_view fetched);

// The definition's clean-up steps, in order. A step that would grow the page past its bound (kCleanGrowth
// times the page given plus kCleanSlack) gives "", and `failure`, when given, says which step.
Text cleanSourcePage(const SourceDefinition& source, Text page, std::string* failure = nullptr);

struct PageMatches {
    Text page;          // the cleaned page text
    MatchList matches;  // the pattern's matches over it
    std::string failure{};  // why it failed ("clean[N]: ...", "pattern.regex: ..."); then page and matches are empty
};

// The clean-up and the pattern (with `host` written in where the pattern holds it) over a decoded page.
PageMatches matchDecodedPage(const SourceDefinition& source, Text decoded, std::string_view host,
                             std::stop_token stop = {});

// Decoding, clean-up and the pattern.
PageMatches processSourcePage(const SourceDefinition& source, std::string_view fetched, std::string_view host,
                              std::stop_token stop = {});

// The rows of the matches over the cleaned `page`, appended to `rows`: the title is a group, the address a
// group after a prefix (also when the group is empty), the size a group, a constant, or cut from the page
// (the i-th size field of the page for the i-th row, see ConsumingCut, at most the definition's bound);
// seeders, leechers, the date and the detail page (after its prefix) are groups when the definition names
// them (a count is digits, a date as published_date.h reads it; anything else leaves the cell empty).
// A size group of digits alone is a number of bytes, kept exactly and written as a size text
// (size_text.h); any other size is shown as the site wrote it, and the row's bytes are read from it
// (size_bytes.h). An empty page gives no rows, whatever its matches. Cells are text: their control
// characters (tab, line breaks, escape, DEL) become blanks (cell_text.h); they are bounded, and a row
// whose address is of another kind is left out, as row_cells.h says.
void appendSourceRows(const SourceDefinition& source, const Text& page, const MatchList& matches,
                      std::vector<ResultRow>& rows);

// processSourcePage and appendSourceRows: the reader every definition has today.
class PatternReader final : public SourceReader {
public:
    PageReading read(Bytes fetched, const Source& source, std::stop_token stop) const override;
};

}  // namespace musha
