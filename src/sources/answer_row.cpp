// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/answer_row.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "sources/row_cells.h"
#include "text/cell_text.h"
#include "text/hex_hash.h"
#include "text/published_date.h"
#include "text/size_bytes.h"
#include "text/size_text.h"

namespace musha {

namespace {

constexpr std::string_view kUnknownSize = "\xCE\xB4\xD6\xAA";  // 未知, as rows without a size say

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// What a cell shows of a text: the text up to its first zero byte (where a cell ends), blanks around it
// left out; empty when the cell would show nothing.
std::string_view shownText(std::string_view text) { return trimmed(text.substr(0, text.find('\0'))); }

Text cellText(std::string_view utf8) {
    Text cell;
    appendUtf8Cell(cell, utf8);
    return cell;
}

// The row's size: a number of bytes (a number, or a text of digits) kept exactly and written as a size
// text; a size text kept as written, its bytes read from it here, once.
void setSize(ResultRow& row, const AnswerValue& value) {
    if (const auto bytes = answerCount(value)) {
        row.bytes = static_cast<std::uint64_t>(*bytes);
        row.size = sizeTextOfBytes(*row.bytes);
        return;
    }
    const std::string_view text = trimmed(value.text);
    if (text.empty()) {
        row.size = Text(kUnknownSize);
        return;
    }
    row.size = cellText(text);
    row.bytes = parseSizeBytes(text);
}

// A text of 1 to 18 digits, read without a call (nearly every count and size an answer gives is one);
// nullopt for anything else.
std::optional<std::int64_t> shortDigits(std::string_view text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        const auto digit = static_cast<unsigned>(c - '0');
        if (digit > 9) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// `text` appended to `made`, cut where `made` would pass maxTemplateBytes, at a UTF-8 character's start.
void appendBounded(std::string& made, std::string_view text) {
    const std::size_t room = maxTemplateBytes() - std::min(made.size(), maxTemplateBytes());
    if (text.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut);
    }
    made.append(text);
}

// The value `cell` makes of the row's values, written into `made`; none when no field of it has one.
std::optional<AnswerValue> templateValue(const AnswerTemplate& cell, const AnswerValues& values, std::string& made) {
    made.clear();
    bool anyField = false;
    for (const AnswerTemplate::Piece& piece : cell.pieces) {
        if (piece.field < 0) {
            appendBounded(made, piece.text);
            continue;
        }
        const std::optional<AnswerValue>& value = values.of[AnswerValues::Count + static_cast<std::size_t>(piece.field)];
        if (!value) continue;
        anyField = true;
        appendBounded(made, shownText(value->text));
    }
    if (!anyField) return std::nullopt;
    return AnswerValue{trimmed(made), false};
}

}  // namespace

std::optional<std::int64_t> answerCount(const AnswerValue& value) {
    std::string_view text = trimmed(value.text);
    if (const auto digits = shortDigits(text)) return digits;
    if (text.empty()) return std::nullopt;
    if (value.number) {
        // A number the answer wrote with a fraction or an exponent ("1.5e9") counts as its whole part.
        const std::size_t point = text.find_first_of(".eE");
        if (point != std::string_view::npos) {
            double whole = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
            if (error != std::errc() || end != text.data() + text.size() || !(whole >= 0) || whole > 9.2e18)
                return std::nullopt;
            return static_cast<std::int64_t>(whole);
        }
    }
    std::int64_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count < 0) return std::nullopt;
    return count;
}

AnswerFieldList answerFieldsOf(const AnswerRows& rows) {
    AnswerFieldList fields;
    fields.at = {&rows.noResultsField, &rows.title,     &rows.address, &rows.size,    &rows.seeders,
                 &rows.leechers,       &rows.published, &rows.detail,  &rows.infoHash};
    fields.count = AnswerValues::Count;
    for (const AnswerField& field : rows.templateFields)
        if (fields.count < fields.at.size()) fields.at[fields.count++] = &field;
    return fields;
}

unsigned givenFields(const AnswerFieldList& fields) {
    unsigned given = 0;
    for (std::size_t i = 0; i < fields.count; ++i)
        if (fields.at[i]->given()) given |= 1u << i;
    return given;
}

std::size_t maxTemplateBytes() { return 4 * kMaxCellBytes + 4; }

bool AnswerRowBuilder::appendRow(const AnswerValues& values, std::vector<ResultRow>& rows) const {
    const AnswerRows& rowMap = definition_.rows;
    // A cell a template makes stands in `made` while the row is made.
    std::string madeTitle, madeAddress, madeDetail;
    const std::optional<AnswerValue> title = rowMap.titleTemplate.given()
                                                 ? templateValue(rowMap.titleTemplate, values, madeTitle)
                                                 : values[AnswerValues::Title];
    const std::optional<AnswerValue> address = rowMap.addressTemplate.given()
                                                   ? templateValue(rowMap.addressTemplate, values, madeAddress)
                                                   : values[AnswerValues::Address];
    if (!title || shownText(title->text).empty()) return false;
    if (!address || shownText(address->text).empty()) return false;
    ResultRow& row = rows.emplace_back();
    row.source = definition_.name;
    appendUtf8Cell(row.title, title->text);
    const std::string_view addressText = trimmed(address->text);
    row.address.reserve(rowMap.addressPrefix.size() + addressText.size());
    row.address = rowMap.addressPrefix;
    appendUtf8Cell(row.address, addressText);
    const std::optional<AnswerValue>& size = values[AnswerValues::Size];
    if (size)
        setSize(row, *size);
    else
        row.size = Text(kUnknownSize);
    if (const auto& seeders = values[AnswerValues::Seeders]) row.seeders = answerCount(*seeders);
    if (const auto& leechers = values[AnswerValues::Leechers]) row.leechers = answerCount(*leechers);
    if (const auto& published = values[AnswerValues::Published])
        row.published = published->number ? answerCount(*published) : parsePublishedDate(published->text);
    const std::optional<AnswerValue> detail = rowMap.detailTemplate.given()
                                                  ? templateValue(rowMap.detailTemplate, values, madeDetail)
                                                  : values[AnswerValues::Detail];
    if (detail && !shownText(detail->text).empty()) {
        const std::string_view detailText = trimmed(detail->text);
        row.detail.reserve(rowMap.detailPrefix.size() + detailText.size());
        row.detail = rowMap.detailPrefix;
        appendUtf8Cell(row.detail, detailText);
    }
    if (const auto& infoHash = values[AnswerValues::InfoHash]) row.infoHash = lowerHexHash(trimmed(infoHash->text));
    if (keepRowCells(row, AddressKinds::DownloadOnly)) return true;
    rows.pop_back();
    return false;
}

RowReadingClock::RowReadingClock(std::chrono::milliseconds bound)
    : deadline_(std::chrono::steady_clock::now() + bound), bound_(bound) {}

bool RowReadingClock::passed() {
    if (++calls_ % kRowsBetweenReadings != 0) return false;
    return std::chrono::steady_clock::now() >= deadline_;
}

std::string RowReadingClock::failure(std::size_t rowsRead, std::size_t rowsFound) const {
    return "rows: reading the answer's rows took longer than " + std::to_string(bound_.count()) +
           " ms (stopped after " + std::to_string(rowsRead) + " of " + std::to_string(rowsFound) + " rows)";
}

PageReading failedReading(std::string why) {
    PageReading reading;
    reading.failure = std::move(why);
    return reading;
}

bool answerHolds(std::string_view answer, std::string_view words) {
    return !words.empty() && answer.find(words) != std::string_view::npos;
}

bool AnswerRowBuilder::isNoResults(const AnswerValues& values) const {
    const std::optional<AnswerValue>& value = values[AnswerValues::NoResults];
    return value && definition_.rows.noResultsField.given() && trimmed(value->text) == definition_.rows.noResultsEquals;
}

}  // namespace musha
