// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON reader: an answer parsed by simdjson, its rows found by the definition's row path and each
// made a row by its fields ([rows] of the definition, answer_row.h).
//
//   answer = "json", [rows] path = "data.torrents", title = "name", address = "hash", seeders = "^seeds"
//   {"data": {"torrents": [{"name": "Film", "hash": "…"}]}}   ->   one row "Film"
//
// Bounds: the answer's size is the fetch's; it may nest at most kMaxAnswerDepth levels (deeper, it is
// refused before any row is read), give at most kMaxRowsPerPage rows (the rest are left), its rows are
// read within kMaxRowReadingTime (past it the source fails: answer_row.h), and a stop request ends the
// reading between two rows. The fields of a row's parent ("^field") are looked up once for each list of
// rows, not once a row. An answer that is no JSON, or whose row path leads to no
// array, fails with a line saying so; a row path that meets a missing key or null gives no rows. Those,
// an empty list, a sentinel row or the definition's no_results words in the answer make the site's "no
// results" as [rows] says (source_definition.h: AnswerRows). A number that
// fits neither a 64-bit integer nor a double ("1e999999") is no value, as null is (json_numbers.h).
//
// Each thread keeps the buffers of one parser for answers up to 4 MiB (a larger answer gets buffers of its
// own, freed after it): fresh memory for every answer costs more than parsing it.
#pragma once

#include "sources/source_reader.h"

namespace musha {

class JsonReader final : public SourceReader {
public:
    PageReading read(Bytes fetched, const Source& source, std::stop_token stop) const override;
};

}  // namespace musha
