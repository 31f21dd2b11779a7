// SPDX-License-Identifier: GPL-3.0-or-later
// One row of the collated result list: the four cells, all GBK, and what a source may tell beside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/gbk_text.h"

namespace musha {

struct ResultRow {
    Text title;    // column 0
    Text size;     // column 1: a size text, "未知", or what the size cut answered
    Text address;  // column 2: magnet address, the site's link, or the ResourceSea seed identifier
    Text source;   // column 3: the source's display name

    // Optional cells, shown only when the user asks for them (none is a column of the list). A regex
    // source fills them from its groups, a JSON, XML or Torznab source from its fields.
    std::optional<std::int64_t> seeders{};
    std::optional<std::int64_t> leechers{};
    std::optional<std::int64_t> published{};  // Unix seconds, UTC
    Text detail{};                            // the hit's detail page, "" when the source names none
    // The hit's info-hash as its source gives it apart from the address (40 lower-case hexadecimal
    // digits), "" when it gives none; the address's own hash comes first when merging (same_torrent.h).
    Text infoHash{};

    bool operator==(const ResultRow&) const = default;
};

// Row `index` of a list that holds its rows, or points at rows held elsewhere (a merged list).
inline const ResultRow& rowAt(const std::vector<ResultRow>& rows, std::size_t index) { return rows[index]; }
inline const ResultRow& rowAt(const std::vector<const ResultRow*>& rows, std::size_t index) { return *rows[index]; }

}  // namespace musha
