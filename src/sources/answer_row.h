// SPDX-License-Identifier: GPL-3.0-or-later
// One row of a JSON or XML answer made from its fields' values, as the definition's [rows] map them
// (source_definition.h). The readers find the values (json_reader.h, xml_reader.h); this is what a value
// becomes in a cell, the same for both.
//
//   AnswerRowBuilder build(definition);
//   AnswerValues values;                       // each field's value as the answer writes it
//   values.title = AnswerValue{"Film", false};
//   values.size = AnswerValue{"1610612736", true};
//   std::optional<ResultRow> row = build.row(values);   // size "1.5 GB"; nullopt without title or address
//
// Cells: text (title, address, detail, a size text) becomes GBK with its control characters blanked
// (cell_text.h); a size that is a number of bytes, as a number or a text of digits, is written as a size
// text (size_text.h), a missing one is "未知"; seeders and leechers are counts (a number or a text of
// digits), anything else none; a date is Unix seconds (a number or a text), RFC 822 or ISO 8601
// (published_date.h); an info-hash is 40 hexadecimal digits, written in lower case, anything else none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sources/result_row.h"
#include "sources/source_definition.h"

namespace musha {

// A field's value: its text (UTF-8), and whether the answer wrote it as a number. The text is a view into
// what the reader holds (the parsed answer, or the digits it wrote a number in), valid while it reads the
// row: no cell is copied before it is made.
struct AnswerValue {
    std::string_view text;
    bool number = false;
};

struct AnswerValues {
    std::optional<AnswerValue> title, address, size, seeders, leechers, published, detail, infoHash;
};

class AnswerRowBuilder {
public:
    explicit AnswerRowBuilder(const SourceDefinition& definition) : definition_(definition) {}
    // The row, or nullopt when the answer gives it no title or no address (a row that cannot be shown or
    // used).
    std::optional<ResultRow> row(const AnswerValues& values) const;
    // True when the value of the definition's no-results field is its sentinel.
    bool isNoResults(const std::optional<AnswerValue>& value) const;

private:
    const SourceDefinition& definition_;
};

// A count or a number of seconds written as a number or as a text of digits (blanks around ignored; a
// number with a fraction is cut to its whole part); nullopt for anything else or a negative number.
std::optional<std::int64_t> answerCount(const AnswerValue& value);

}  // namespace musha
