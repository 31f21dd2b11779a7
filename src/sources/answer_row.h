// SPDX-License-Identifier: GPL-3.0-or-later
// One row of a JSON or XML answer made from its fields' values, as the definition's [rows] map them
// (source_definition.h). The readers find the values (json_reader.h, xml_reader.h); this is what a value
// becomes in a cell, the same for both.
//
//   AnswerRowBuilder build(definition);
//   AnswerValues values;                       // each field's value as the answer writes it
//   values.of[AnswerValues::Title] = AnswerValue{"Film", false};
//   values.of[AnswerValues::Size] = AnswerValue{"1610612736", true};
//   build.appendRow(values, rows);             // size "1.5 GB"; false, and no row, without title or address
//
// Title, address and detail may be made by a template of fields (AnswerTemplate): each field's value as
// its cell would show it (up to a zero byte, blanks around it left out; nothing for a field the row
// lacks), the text between as written; a template none of whose fields the row has gives no value.
// Cells: text (title, address, detail, a size text) becomes GBK with its control characters blanked
// (cell_text.h), bounded as row_cells.h says; a size that is a number of bytes, as a number or a text of digits, is written as a size
// text (size_text.h), a missing one is "未知"; seeders and leechers are counts (a number or a text of
// digits), anything else none; a date is Unix seconds (a number or a text), RFC 822 or ISO 8601
// (published_date.h); an info-hash is 40 hexadecimal digits, written in lower case, anything else none.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sources/result_row.h"
#include "sources/source_definition.h"
#include "sources/source_reader.h"

namespace musha {

// A field's value: its text (UTF-8), and whether the answer wrote it as a number. The text is a view into
// what the reader holds (the parsed answer, or the digits it wrote a number in), valid while it reads the
// row: no cell is copied before it is made.
struct AnswerValue {
    std::string_view text;
    bool number = false;
};

// The value of each of a row's fields, by AnswerValues::Field, then of each field the definition's
// templates name (AnswerRows::templateFields, from Count on); a reader reuses one for all its rows.
struct AnswerValues {
    enum Field : std::size_t { NoResults, Title, Address, Size, Seeders, Leechers, Published, Detail, InfoHash, Count };
    static constexpr std::size_t kMost = Count + kMaxTemplateFields;
    std::array<std::optional<AnswerValue>, kMost> of;

    const std::optional<AnswerValue>& operator[](Field field) const { return of[field]; }
};

// The definition's field for each value of AnswerValues (an empty path for one it does not give): the
// first `count` of `at`.
struct AnswerFieldList {
    std::array<const AnswerField*, AnswerValues::kMost> at{};
    std::size_t count = 0;
};
AnswerFieldList answerFieldsOf(const AnswerRows& rows);

// A bit for each field of `fields` that the definition gives.
unsigned givenFields(const AnswerFieldList& fields);

// Adds to `found` a bit for each of the first `count` values that `values` holds, unless `found` is
// `given` already (then nothing is left to learn: one comparison a row).
inline void noteFoundFields(const AnswerValues& values, std::size_t count, unsigned given, unsigned& found) {
    if (found == given) return;
    for (std::size_t i = 0; i < count; ++i)
        if (values.of[i]) found |= 1u << i;
}

// How long a cell made by a template may grow, in UTF-8: a character is at most 4 bytes of UTF-8 and at
// least one of GBK, so a made cell cut here is still longer than kMaxCellBytes (row_cells.h) once it is
// GBK whenever the whole one would be. A template cannot make a cell of many fields' megabytes.
std::size_t maxTemplateBytes();

class AnswerRowBuilder {
public:
    explicit AnswerRowBuilder(const SourceDefinition& definition) : definition_(definition) {}
    // Appends the row to `rows` (made where it stays), or appends nothing and answers false when the
    // answer gives it no title or no address (a row that cannot be shown or used), or one that
    // keepRowCells refuses (row_cells.h: an address too long or of another kind).
    bool appendRow(const AnswerValues& values, std::vector<ResultRow>& rows) const;
    // True when the row's no-results field reads the definition's sentinel.
    bool isNoResults(const AnswerValues& values) const;

private:
    const SourceDefinition& definition_;
};

// How long reading an answer's rows may take once it is parsed; past it the source fails with a line
// saying so, as one whose pattern matches too long does (regex::Budget::totalTime). The path readers
// read in time linear in the answer: this bounds what a machine under load, or a fault, could make of it.
inline constexpr std::chrono::milliseconds kMaxRowReadingTime{10'000};

// The time bound of one answer's rows. The clock is read once every kRowsBetweenReadings rows, so that
// bounding costs nearly nothing.
class RowReadingClock {
public:
    explicit RowReadingClock(std::chrono::milliseconds bound = kMaxRowReadingTime);
    // True once `bound` has passed since the clock was made (checked at every kRowsBetweenReadings-th call).
    bool passed();
    // The line that fails the source: "rows: reading the answer's rows took longer than 10000 ms
    // (stopped after 12000 of 80000 rows)".
    std::string failure(std::size_t rowsRead, std::size_t rowsFound) const;

private:
    static constexpr unsigned kRowsBetweenReadings = 256;
    std::chrono::steady_clock::time_point deadline_;
    std::chrono::milliseconds bound_;
    unsigned calls_ = 0;
};

// A reading that failed with `why`: no rows.
PageReading failedReading(std::string why);

// True when `words` (a definition's no_results text, UTF-8) is not empty and stands in `answer` as it came.
bool answerHolds(std::string_view answer, std::string_view words);

// A count or a number of seconds written as a number or as a text of digits (blanks around ignored; a
// number with a fraction is cut to its whole part); nullopt for anything else or a negative number.
std::optional<std::int64_t> answerCount(const AnswerValue& value);

}  // namespace musha
