// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/result_output.h"

#include <algorithm>
#include <array>
#include <charconv>

#include <nlohmann/json.hpp>

#include "search/status_text.h"
#include "text/encoding.h"
#include "text/published_date.h"

namespace musha::cli {

namespace {

std::string statusOf(const std::optional<int>& count) {
    return gbkAsUtf8(count ? reportStatus(*count) : Text(kFetchingStatus));
}

// Terminal columns of a UTF-8 text: CJK and full-width characters take two.
std::size_t displayWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        width += length >= 3 ? 2 : 1;
        i += length;
    }
    return width;
}

// `utf8` as a JSON string literal: quote, backslash and control characters escaped, everything else as it
// is (gbkAsUtf8 always gives valid UTF-8).
void appendJsonString(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;  // start of the run not yet copied
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(utf8, plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
        }
    }
    out.append(utf8, plain);
    out += '"';
}

// The row's size in bytes, or `unknown`.
void appendSizeBytes(std::string& out, const ResultRow& row, std::string_view unknown) {
    if (!row.bytes) {
        out += unknown;
        return;
    }
    std::array<char, 24> digits{};
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), *row.bytes).ptr;
    out.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

// GBK text as UTF-8 for a terminal: every control character (C0, DEL, and C1 as U+0080-U+009F) becomes a
// blank, so no text of a site moves the cursor, recolours the terminal or breaks a line.
std::string terminalText(std::string_view gbk) {
    std::string utf8 = gbkAsUtf8(gbk);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == 0x7F) {
            utf8[i] = ' ';
        } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
            utf8.replace(i, 2, " ");  // a C1 control: two bytes, one blank
        }
    }
    return utf8;
}

std::string padded(const std::string& utf8, std::size_t width) {
    const std::size_t w = displayWidth(utf8);
    return w >= width ? utf8 : utf8 + std::string(width - w, ' ');
}

constexpr std::pair<OutputColumn, std::string_view> kColumnNames[] = {
    {OutputColumn::Title, "title"},       {OutputColumn::Size, "size"},         {OutputColumn::SizeBytes, "size_bytes"},
    {OutputColumn::Seeders, "seeders"},   {OutputColumn::Leechers, "leechers"}, {OutputColumn::Date, "date"},
    {OutputColumn::Source, "source"},     {OutputColumn::Address, "address"},   {OutputColumn::Detail, "detail"},
};

const std::vector<OutputColumn> kTableColumns = {OutputColumn::Title, OutputColumn::Size, OutputColumn::Source,
                                                 OutputColumn::Address};
const std::vector<OutputColumn> kTsvColumns = {OutputColumn::Title, OutputColumn::Size, OutputColumn::SizeBytes,
                                               OutputColumn::Source, OutputColumn::Address};

std::string_view columnName(OutputColumn column) {
    for (const auto& [c, name] : kColumnNames)
        if (c == column) return name;
    return {};
}

std::string numberText(const std::optional<std::int64_t>& number, std::string_view unknown) {
    return number ? std::to_string(*number) : std::string(unknown);
}

// The row's cell of `column` as one line of terminal text; `unknown` for a number or date it lacks.
std::string cellText(const ResultRow& row, OutputColumn column, std::string_view unknown) {
    switch (column) {
        case OutputColumn::Title: return terminalText(row.title);
        case OutputColumn::Size: return terminalText(row.size);
        case OutputColumn::SizeBytes: {
            std::string bytes;
            appendSizeBytes(bytes, row, unknown);
            return bytes;
        }
        case OutputColumn::Seeders: return numberText(row.seeders, unknown);
        case OutputColumn::Leechers: return numberText(row.leechers, unknown);
        case OutputColumn::Date: return row.published ? isoDateTime(*row.published) : std::string(unknown);
        case OutputColumn::Source: return terminalText(row.source);
        case OutputColumn::Address: return terminalText(row.address);
        case OutputColumn::Detail: return row.detail.empty() ? std::string(unknown) : terminalText(row.detail);
    }
    return {};
}

}  // namespace

// Written element by element, so that tens of thousands of rows never stand in memory twice (as a JSON
// tree and again as its text).
void printJson(std::ostream& out, const SearchOutcome& outcome) {
    using Json = nlohmann::ordered_json;
    const auto text = [](const Json& value) {
        return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    out << "{\n  \"keyword\": " << text(gbkAsUtf8(outcome.keyword)) << ",\n  \"page\": " << outcome.page
        << ",\n  \"sources\": [";
    const char* separator = "\n    ";
    for (std::size_t place = 0; place < outcome.searched.size(); ++place) {
        const Source& source = outcome.searched[place];
        if (!source.enabled) continue;
        const auto& count = outcome.counts[place];
        const std::optional<SourceOutcome>& ended = outcome.outcomes[place];
        out << separator
            << text({{"id", source.id()},
                     {"name", gbkAsUtf8(source.name())},
                     {"status", statusOf(count)},
                     {"count", count ? Json(*count) : Json(nullptr)},
                     {"outcome", ended ? Json(std::string(outcomeWord(ended->kind))) : Json(nullptr)},
                     {"error", ended && !ended->gaveRows() ? Json(ended->error) : Json(nullptr)},
                     {"ms", ended ? Json(ended->ms) : Json(nullptr)}});
        separator = ",\n    ";
    }
    out << "\n  ],\n  \"rows\": [";
    separator = "\n    ";
    std::string line;  // one row's text, its buffer reused: tens of thousands of rows are written here
    for (const ResultRow& row : outcome.rows) {
        line = separator;
        const std::pair<const char*, const Text*> cells[] = {
            {"{\"title\":", &row.title}, {",\"size\":", &row.size}, {",\"address\":", &row.address}, {",\"source\":", &row.source}};
        for (const auto& [name, cell] : cells) {
            line += name;
            appendJsonString(line, gbkAsUtf8(*cell));
        }
        line += ",\"size_bytes\":";
        appendSizeBytes(line, row, "null");
        line += ",\"seeders\":";
        line += numberText(row.seeders, "null");
        line += ",\"leechers\":";
        line += numberText(row.leechers, "null");
        line += ",\"published\":";
        if (row.published)
            appendJsonString(line, isoDateTime(*row.published));
        else
            line += "null";
        if (!outcome.sources.empty()) {
            line += ",\"sources\":[";
            const std::vector<Text>& names = outcome.sources[static_cast<std::size_t>(&row - outcome.rows.data())];
            if (names.empty()) appendJsonString(line, gbkAsUtf8(row.source));  // a row that stands alone
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (i > 0) line += ',';
                appendJsonString(line, gbkAsUtf8(names[i]));
            }
            line += ']';
        }
        line += '}';
        out << line;
        separator = ",\n    ";
    }
    out << (outcome.rows.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

// Two passes over the rows (widths, then lines), converting each cell when it is needed rather than
// keeping a converted copy of every row.
void printTable(std::ostream& out, const SearchOutcome& outcome, const std::vector<OutputColumn>& asked) {
    out << terminalText(outcome.pageLabel) << "\n";
    // Names take eight columns (the six built-in ones fit); a longer one, an endpoint's say, widens them all so
    // that a blank always parts a name from its status.
    std::size_t nameWidth = 8;
    for (const Source& source : outcome.searched)
        if (source.enabled) nameWidth = std::max(nameWidth, displayWidth(terminalText(source.name())) + 1);
    for (std::size_t place = 0; place < outcome.searched.size(); ++place)
        if (outcome.searched[place].enabled)
            out << "  " << padded(terminalText(outcome.searched[place].name()), nameWidth)
                << statusOf(outcome.counts[place]) << "\n";
    out << "\n";

    const std::vector<OutputColumn>& columns = asked.empty() ? kTableColumns : asked;
    // Every column but the last is padded to its widest cell (a title to at most 60 columns).
    std::vector<std::size_t> widths;
    for (const OutputColumn column : columns) widths.push_back(displayWidth(columnName(column)));
    for (const ResultRow& row : outcome.rows)
        for (std::size_t c = 0; c + 1 < columns.size(); ++c) {
            const std::size_t width = displayWidth(cellText(row, columns[c], "-"));
            widths[c] = std::max(widths[c], columns[c] == OutputColumn::Title ? std::min<std::size_t>(width, 60) : width);
        }
    auto printLine = [&](auto cellOf) {
        std::string line;
        for (std::size_t c = 0; c < columns.size(); ++c)
            line += c + 1 < columns.size() ? padded(cellOf(columns[c]), widths[c]) + "  " : cellOf(columns[c]);
        out << line << "\n";
    };
    printLine([](OutputColumn column) { return std::string(columnName(column)); });
    for (const ResultRow& row : outcome.rows) printLine([&row](OutputColumn column) { return cellText(row, column, "-"); });
    out << "\n" << outcome.rows.size() << " rows";
    if (outcome.rows.size() != outcome.collatedCount || outcome.mergedCount > 0)
        out << " of " << outcome.collatedCount << " collated, " << outcome.mergedCount << " merged";
    out << "\n";
}

void printTsv(std::ostream& out, const SearchOutcome& outcome, const std::vector<OutputColumn>& asked) {
    const std::vector<OutputColumn>& columns = asked.empty() ? kTsvColumns : asked;
    std::string line;
    for (const OutputColumn column : columns) {
        if (!line.empty()) line += '\t';
        line += columnName(column);
    }
    out << line << "\n";
    for (const ResultRow& row : outcome.rows) {
        line.clear();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0) line += '\t';
            line += cellText(row, columns[c], "");
        }
        line += '\n';
        out << line;
    }
}

std::optional<std::vector<OutputColumn>> outputColumnsNamed(std::string_view list, std::string* unknown) {
    std::vector<OutputColumn> columns;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        const auto found = std::find_if(std::begin(kColumnNames), std::end(kColumnNames),
                                        [name](const auto& entry) { return entry.second == name; });
        if (found == std::end(kColumnNames)) {
            if (unknown != nullptr) *unknown = std::string(name);
            return std::nullopt;
        }
        columns.push_back(found->first);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return columns;
}

std::string outputColumnNames() {
    std::string names;
    for (const auto& [column, name] : kColumnNames) names += (names.empty() ? "" : ",") + std::string(name);
    return names;
}

}  // namespace musha::cli
