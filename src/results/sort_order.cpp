// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/sort_order.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <limits>

#include "text/byte_search.h"

namespace musha {

namespace {

// The title as it is compared: without its leading blanks (ASCII blanks and tabs, and GBK's full-width
// blank A1A1), which a site may write before it.
std::string_view withoutLeadingBlanks(std::string_view title) {
    std::size_t at = 0;
    while (at < title.size()) {
        if (title[at] == ' ' || title[at] == '\t') {
            ++at;
        } else if (at + 1 < title.size() && static_cast<unsigned char>(title[at]) == 0xA1 &&
                   static_cast<unsigned char>(title[at + 1]) == 0xA1) {
            at += 2;
        } else {
            break;
        }
    }
    return title.substr(at);
}

// Folded titles compare byte by byte (bytes as unsigned), except that two runs of ASCII digits compare by
// their value: 第5部 before 第20部. A digit byte is always an ASCII digit: GBK's second bytes are 0x40 and
// above. Runs of equal value ("05", "5") compare equal.
int compareTitles(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            std::size_t endA = i, endB = j;
            while (endA < a.size() && isAsciiDigit(a[endA])) ++endA;
            while (endB < b.size() && isAsciiDigit(b[endB])) ++endB;
            while (i + 1 < endA && a[i] == '0') ++i;  // leading zeros say nothing of the value
            while (j + 1 < endB && b[j] == '0') ++j;
            if (endA - i != endB - j) return endA - i < endB - j ? -1 : 1;
            if (const int c = std::memcmp(a.data() + i, b.data() + j, endA - i); c != 0) return c;
            i = endA;
            j = endB;
            continue;
        }
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    const std::size_t restA = a.size() - i, restB = b.size() - j;
    return restA < restB ? -1 : restA > restB ? 1 : 0;
}

// Every title folded to lower-case ASCII once, into one buffer; equal titles keep their order by their
// index.
template <typename Rows>
void sortByTitle(std::vector<std::size_t>& shown, const Rows& rows, bool descending) {
    struct Keyed {
        std::size_t begin, length, row;
    };
    std::size_t total = 0;
    for (std::size_t row : shown) total += rowAt(rows, row).title.size();
    std::string folded;
    folded.reserve(total);
    std::vector<Keyed> keyed;
    keyed.reserve(shown.size());
    for (std::size_t row : shown) {
        const std::string_view title = withoutLeadingBlanks(rowAt(rows, row).title);
        keyed.push_back({folded.size(), title.size(), row});
        for (char c : title) folded += lowerAscii(c);
    }
    const std::string_view text = folded;
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        const int c = compareTitles(text.substr(a.begin, a.length), text.substr(b.begin, b.length));
        if (c != 0) return descending ? c > 0 : c < 0;
        return a.row < b.row;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) shown[i] = keyed[i].row;
}

// Sorted by a number of each row (`numberOf(row)`, nullopt when unknown), each read once; unknown numbers
// get a key that sorts after every known one either way round.
template <typename Rows, typename NumberOf>
void sortByNumber(std::vector<std::size_t>& shown, const Rows& rows, bool descending, NumberOf numberOf) {
    struct Keyed {
        std::uint64_t key;
        std::size_t row;
    };
    constexpr std::uint64_t kUnknownLast = std::numeric_limits<std::uint64_t>::max();
    std::vector<Keyed> keyed;
    keyed.reserve(shown.size());
    for (std::size_t row : shown) {
        const std::optional<std::uint64_t> number = numberOf(rowAt(rows, row));
        std::uint64_t key = kUnknownLast;
        if (number) key = descending ? kUnknownLast - 1 - std::min(*number, kUnknownLast - 1) : *number;
        keyed.push_back({key, row});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (std::size_t i = 0; i < keyed.size(); ++i) shown[i] = keyed[i].row;
}

// A count or a date as a sort key: negative ones (which no reader gives) sort as unknown.
std::optional<std::uint64_t> keyOf(const std::optional<std::int64_t>& number) {
    if (!number || *number < 0) return std::nullopt;
    return static_cast<std::uint64_t>(*number);
}

// By the source's display name; rows of no named source last either way round.
template <typename Rows>
void sortBySite(std::vector<std::size_t>& shown, const Rows& rows, bool descending) {
    std::stable_sort(shown.begin(), shown.end(), [&](std::size_t a, std::size_t b) {
        const std::string_view x = rowAt(rows, a).source, y = rowAt(rows, b).source;
        if (x.empty() || y.empty()) return !x.empty() && y.empty();
        const auto before = [](std::string_view p, std::string_view q) {
            return std::lexicographical_compare(p.begin(), p.end(), q.begin(), q.end(), [](char c, char d) {
                return static_cast<unsigned char>(c) < static_cast<unsigned char>(d);
            });
        };
        return descending ? before(y, x) : before(x, y);
    });
}

template <typename Rows>
void sortShown(std::vector<std::size_t>& shown, const Rows& rows, SortOrder order) {
    switch (order.column) {
        case SortColumn::None: std::sort(shown.begin(), shown.end()); break;
        case SortColumn::Title: sortByTitle(shown, rows, order.descending); break;
        case SortColumn::Size:
            sortByNumber(shown, rows, order.descending, [](const ResultRow& row) { return row.bytes; });
            break;
        case SortColumn::Seeders:
            sortByNumber(shown, rows, order.descending, [](const ResultRow& row) { return keyOf(row.seeders); });
            break;
        case SortColumn::Date:
            sortByNumber(shown, rows, order.descending, [](const ResultRow& row) { return keyOf(row.published); });
            break;
        case SortColumn::Leechers:
            sortByNumber(shown, rows, order.descending, [](const ResultRow& row) { return keyOf(row.leechers); });
            break;
        case SortColumn::Site: sortBySite(shown, rows, order.descending); break;
    }
}

}  // namespace

void sortShownRows(std::vector<std::size_t>& shown, const std::vector<ResultRow>& rows, SortOrder order) {
    sortShown(shown, rows, order);
}

void sortShownRows(std::vector<std::size_t>& shown, const std::vector<const ResultRow*>& rows, SortOrder order) {
    sortShown(shown, rows, order);
}

std::optional<SortOrder> parseSortOrder(std::string_view text) {
    const bool descending = !text.empty() && text.front() == '-';
    if (descending) text.remove_prefix(1);
    if (text == "title") return SortOrder{SortColumn::Title, descending};
    if (text == "size") return SortOrder{SortColumn::Size, descending};
    if (text == "seeders") return SortOrder{SortColumn::Seeders, descending};
    if (text == "date") return SortOrder{SortColumn::Date, descending};
    return std::nullopt;
}

SortOrder nextSortOrder(SortOrder current, SortColumn clicked) {
    if (clicked == SortColumn::None) return {};
    if (current.column != clicked) return {clicked, false};
    if (!current.descending) return {clicked, true};
    return {};
}

}  // namespace musha
