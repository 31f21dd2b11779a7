// SPDX-License-Identifier: GPL-3.0-or-later
// How a source's answer becomes rows. Every kind of answer has a reader of its own; a definition names
// the one that reads its source: its pattern (pattern_reader.h), or paths into a JSON answer (json_reader.h)
// or an XML one (xml_reader.h).
//
//   const SourceReader& reader = readerOf(*source.definition);
//   PageReading reading = reader.read(std::move(fetched), source, stop);
//   reading.rows;       // in the order the page lists them, their cells text (cell_text.h)
//   reading.failure;    // "" or one line naming the key of the definition at fault
#pragma once

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "sources/result_row.h"
#include "sources/source_catalog.h"
#include "text/gbk_text.h"

namespace musha {

struct PageReading {
    std::vector<ResultRow> rows;
    std::string failure{};  // why the page could not be read; then there are no rows
    // The answer says, in the site's own words, that it has no hit (a definition's "no results" text, an
    // answer's sentinel row): no rows, and no sign that the definition is at fault.
    bool siteSaidNoResults = false;
    // The endpoint said the key the source sent is wrong, not the definition (a Torznab error 100 to 102).
    bool keyRefused = false;
    // An answer read by paths, for `sources check` to say which path found nothing: the elements its row
    // path found (rows without title or address among them), a bit for each field (AnswerValues,
    // answer_row.h) that some row had a value of, and, when the path found none, where it stopped.
    std::size_t pathRows = 0;
    unsigned fieldsFound = 0;
    std::string pathStop{};
};

class SourceReader {
public:
    virtual ~SourceReader() = default;
    // The rows of `fetched`, the answer as the source's fetch gave it, which the reader may free as soon as
    // it has what it needs. A reader bounds what a hostile answer can cost, and a stop request of `stop`
    // ends it early (its result is then of no use).
    virtual PageReading read(Bytes fetched, const Source& source, std::stop_token stop) const = 0;
};

// The reader of the definition's answers. Stateless: one reader serves every thread at once.
const SourceReader& readerOf(const SourceDefinition& definition);

}  // namespace musha
