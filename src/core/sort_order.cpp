/*
 * Orders the shown row indices by title or by size. A header click moves through ascending,
 * descending and none, and a sort option text such as "size" or "-title" is read into a sort
 * order.
 */
#include "core/sort_order.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/size_bytes.h"
#include "text/byte_search.h"

namespace musha {

namespace {

// Bytes compared as unsigned, ASCII letters as lower case.
int compareIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Bytes are compared unsigned, so GBK lead bytes sort after every ASCII character, and when
    // one title is a prefix of the other, the shorter sorts first.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(lowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(lowerAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void sortByTitle(std::vector<std::size_t>& shown, const std::vector<ResultRow>& rows, bool descending) {
    // The sort is stable, so equal titles keep their present order in `shown`.
    std::stable_sort(shown.begin(), shown.end(), [&](std::size_t a, std::size_t b) {
        const int c = compareIgnoringAsciiCase(rows[a].title, rows[b].title);
        return descending ? c > 0 : c < 0;
    });
}

void sortBySize(std::vector<std::size_t>& shown, const std::vector<ResultRow>& rows, bool descending) {
    // Each size parsed once; unknown sizes get a key that sorts after every known one either way round.
    struct Keyed {
        std::uint64_t key;
        std::size_t row;
    };
    constexpr std::uint64_t kUnknownLast = std::numeric_limits<std::uint64_t>::max();
    std::vector<Keyed> keyed;
    keyed.reserve(shown.size());
    for (std::size_t row : shown) {
        const auto bytes = parseSizeBytes(rows[row].size);
        std::uint64_t key = kUnknownLast;
        // Descending maps a size b to max-1-b, so ascending keys give descending sizes while
        // unknown sizes keep max and stay last. Sizes 10 and 20 get keys max-11 and max-21, so 20
        // comes first. The min keeps b = max from wrapping.
        if (bytes) key = descending ? kUnknownLast - 1 - std::min(*bytes, kUnknownLast - 1) : *bytes;
        keyed.push_back({key, row});
    }
    // The sort is stable, so rows of equal size, and all unknown ones, keep their present order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (std::size_t i = 0; i < keyed.size(); ++i) shown[i] = keyed[i].row;
}

}  // namespace

SortOrder nextSortOrder(SortOrder current, SortColumn clicked) {
    if (clicked == SortColumn::None) return {};
    // A click on another column sorts it ascending, a second click makes it descending, and a
    // third returns to no order.
    if (current.column != clicked) return {clicked, false};
    if (!current.descending) return {clicked, true};
    return {};
}

void sortShownRows(std::vector<std::size_t>& shown, const std::vector<ResultRow>& rows, SortOrder order) {
    switch (order.column) {
        // No column restores the rows' original order, because the indices are sorted by
        // themselves.
        case SortColumn::None: std::sort(shown.begin(), shown.end()); break;
        case SortColumn::Title: sortByTitle(shown, rows, order.descending); break;
        case SortColumn::Size: sortBySize(shown, rows, order.descending); break;
    }
}

std::optional<SortOrder> parseSortOrder(std::string_view text) {
    // A lone "-" leaves an empty name and gives nullopt, and names are compared with case.
    const bool descending = !text.empty() && text.front() == '-';
    if (descending) text.remove_prefix(1);
    if (text == "title") return SortOrder{SortColumn::Title, descending};
    if (text == "size") return SortOrder{SortColumn::Size, descending};
    return std::nullopt;
}

}  // namespace musha
