// SPDX-License-Identifier: GPL-3.0-or-later
// The XML reader: an answer (RSS and the like) parsed by pugixml (xml_answer.h), its rows the elements the
// definition's row path names, each made a row by its fields ([rows] of the definition, answer_row.h).
//
//   answer = "xml", [rows] path = "rss/channel/item", title = "title", address = "link",
//   seeders = "torrent:attr[@name=seeders]/@value", detail = "^link"      (^: the element holding the row)
//
// Bounds: the answer's size is the fetch's; it may nest at most kMaxAnswerDepth elements (deeper, it is
// refused before any row is read), give at most kMaxRowsPerPage rows (the rest are left), its rows are
// read within kMaxRowReadingTime (past it the source fails: answer_row.h), and a stop request ends the
// reading between two rows. Rows are read in time linear in the answer: the fields of a row's parent are
// looked up once for each parent. An answer that is no XML, or whose root element is not the row path's
// first step, fails with a line saying so. No element at the row path's end, a sentinel row or the
// definition's no_results words in the answer make the site's "no results" as [rows] says
// (source_definition.h: AnswerRows).
#pragma once

#include "sources/source_reader.h"

namespace musha {

class XmlReader final : public SourceReader {
public:
    PageReading read(Bytes fetched, const Source& source, std::stop_token stop) const override;
};

}  // namespace musha
