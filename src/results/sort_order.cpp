// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/sort_order.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <limits>

#include "results/size_bytes.h"
#include "text/byte_search.h"

namespace musha {

namespace {

// Every title folded to lower-case ASCII once, into one buffer, so that comparing two is a memcmp (which
// compares bytes as unsigned); equal titles keep their order by their index.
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
        const Text& title = rowAt(rows, row).title;
        keyed.push_back({folded.size(), title.size(), row});
        for (char c : title) folded += lowerAscii(c);
    }
    const char* text = folded.data();
    const auto compare = [text](const Keyed& a, const Keyed& b) {
        const int c = std::memcmp(text + a.begin, text + b.begin, std::min(a.length, b.length));
        return c != 0 ? c : (a.length < b.length ? -1 : a.length > b.length ? 1 : 0);
    };
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        const int c = compare(a, b);
        if (c != 0) return descending ? c > 0 : c < 0;
        return a.row < b.row;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) shown[i] = keyed[i].row;
}

template <typename Rows>
void sortBySize(std::vector<std::size_t>& shown, const Rows& rows, bool descending) {
    // Each size parsed once; unknown sizes get a key that sorts after every known one either way round.
    struct Keyed {
        std::uint64_t key;
        std::size_t row;
    };
    constexpr std::uint64_t kUnknownLast = std::numeric_limits<std::uint64_t>::max();
    std::vector<Keyed> keyed;
    keyed.reserve(shown.size());
    for (std::size_t row : shown) {
        const auto bytes = parseSizeBytes(rowAt(rows, row).size);
        std::uint64_t key = kUnknownLast;
        if (bytes) key = descending ? kUnknownLast - 1 - std::min(*bytes, kUnknownLast - 1) : *bytes;
        keyed.push_back({key, row});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (std::size_t i = 0; i < keyed.size(); ++i) shown[i] = keyed[i].row;
}

template <typename Rows>
void sortShown(std::vector<std::size_t>& shown, const Rows& rows, SortOrder order) {
    switch (order.column) {
        case SortColumn::None: std::sort(shown.begin(), shown.end()); break;
        case SortColumn::Title: sortByTitle(shown, rows, order.descending); break;
        case SortColumn::Size: sortBySize(shown, rows, order.descending); break;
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
    return std::nullopt;
}

SortOrder nextSortOrder(SortOrder current, SortColumn clicked) {
    if (clicked == SortColumn::None) return {};
    if (current.column != clicked) return {clicked, false};
    if (!current.descending) return {clicked, true};
    return {};
}

}  // namespace musha
