// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/answer_row.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "text/cell_text.h"
#include "text/fast_codec.h"
#include "text/published_date.h"
#include "text/size_text.h"

namespace musha {

namespace {

constexpr std::string_view kUnknownSize = "\xCE\xB4\xD6\xAA";  // 未知, as rows without a size say

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// True when every byte of `utf8` is ASCII other than zero: such a text is its own GBK (utf8ToGbk would
// copy it unchanged), as nearly every cell of an answer is.
bool isPlainAscii(std::string_view utf8) {
    bool plain = true;  // no branch a byte: nothing to mispredict, and no early way out is needed
    for (const char c : utf8) plain &= static_cast<unsigned char>(c - 1) < 0x7F;
    return plain;
}

// True when `text` holds a control byte; without a branch a byte as well, since nearly every cell holds none.
bool holdsControlByte(std::string_view text) {
    bool found = false;
    for (const char c : text) found |= isControlByte(c);
    return found;
}

// The cell of `utf8` appended to `cell`: GBK with its control characters blanked. Converted straight into
// the cell (as utf8ToGbk would, up to the first zero byte), not through a text of its own.
void appendCell(Text& cell, std::string_view utf8) {
    const std::size_t from = cell.size();
    if (isPlainAscii(utf8))
        cell += utf8;
    else
        fast::appendUtf8AsGbk(cell, utf8.substr(0, utf8.find('\0')));
    const auto added = cell.begin() + static_cast<std::ptrdiff_t>(from);
    if (holdsControlByte(std::string_view(cell).substr(from))) std::replace_if(added, cell.end(), isControlByte, ' ');
}

Text cellText(std::string_view utf8) {
    Text cell;
    appendCell(cell, utf8);
    return cell;
}

Text sizeCell(const AnswerValue& value) {
    if (const auto bytes = answerCount(value)) return sizeTextOfBytes(static_cast<std::uint64_t>(*bytes));
    const std::string_view text = trimmed(value.text);
    if (text.empty()) return Text(kUnknownSize);
    return cellText(text);
}

// Each byte's hexadecimal digit in lower case, or 0 for a byte that is none. A table, since the digits of a
// hash are random: a test per digit of whether it is a letter mispredicts about every other one.
constexpr std::array<char, 256> kLowerHexDigit = [] {
    std::array<char, 256> digits{};
    for (char c = '0'; c <= '9'; ++c) digits[static_cast<unsigned char>(c)] = c;
    for (char c = 'a'; c <= 'f'; ++c) {
        digits[static_cast<unsigned char>(c)] = c;
        digits[static_cast<unsigned char>(c - 'a' + 'A')] = c;
    }
    return digits;
}();

// The info-hash in lower case, or "" when `text` is no 40 hexadecimal digits.
Text infoHashCell(std::string_view text) {
    text = trimmed(text);
    if (text.size() != 40) return {};
    Text hash(text.size(), '0');
    bool valid = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char digit = kLowerHexDigit[static_cast<unsigned char>(text[i])];
        hash[i] = digit;
        valid &= digit != 0;
    }
    return valid ? hash : Text();
}

}  // namespace

std::optional<std::int64_t> answerCount(const AnswerValue& value) {
    std::string_view text = trimmed(value.text);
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

std::optional<ResultRow> AnswerRowBuilder::row(const AnswerValues& values) const {
    const AnswerRows& spec = definition_.rows;
    if (!values.title || trimmed(values.title->text).empty()) return std::nullopt;
    if (!values.address || trimmed(values.address->text).empty()) return std::nullopt;
    ResultRow row;
    row.source = definition_.name;
    row.title = cellText(values.title->text);
    const std::string_view address = trimmed(values.address->text);
    row.address.reserve(spec.addressPrefix.size() + address.size());
    row.address = spec.addressPrefix;
    appendCell(row.address, address);
    row.size = values.size ? sizeCell(*values.size) : Text(kUnknownSize);
    if (values.seeders) row.seeders = answerCount(*values.seeders);
    if (values.leechers) row.leechers = answerCount(*values.leechers);
    if (values.published) {
        if (values.published->number)
            row.published = answerCount(*values.published);
        else
            row.published = parsePublishedDate(values.published->text);
    }
    if (values.detail && !trimmed(values.detail->text).empty()) {
        const std::string_view detail = trimmed(values.detail->text);
        row.detail.reserve(spec.detailPrefix.size() + detail.size());
        row.detail = spec.detailPrefix;
        appendCell(row.detail, detail);
    }
    if (values.infoHash) row.infoHash = infoHashCell(values.infoHash->text);
    return row;
}

bool AnswerRowBuilder::isNoResults(const std::optional<AnswerValue>& value) const {
    return value && definition_.rows.noResultsField.given() && trimmed(value->text) == definition_.rows.noResultsEquals;
}

}  // namespace musha
