// SPDX-License-Identifier: GPL-3.0-or-later
// One row of the collated result list: the four cells, all GBK, and what a source may tell beside them.
//
// A row is made once, by its source's reader, and everything later reads what it made: the size column
// shows `size`, while sorting, merging and the CLI's size_bytes use `bytes`, the number the source gave
// (or, for a source that gives only a size text, the number read from that text where the row is made),
// never a number read back from the shown text. The item actions find the row's source by `sourceId`,
// the catalog's id, never by the display name in `source`, which two sources may share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/gbk_text.h"

namespace musha {

struct ResultRow {
    Text title;    // column 0
    Text size;     // column 1: a size text, "未知", or what the size cut answered
    Text address;  // column 2: magnet address, the site's link, or the ResourceSea seed identifier
    Text source;   // column 3: the source's display name
    // The id of the source in the catalog (source_catalog.h): "lesou", a user definition's id, or
    // "torznab-<key>" for an endpoint; "" for a row no source made.
    std::string sourceId{};
    // The size in bytes, exactly as the source gave it; nullopt when the size is unknown.
    std::optional<std::uint64_t> bytes{};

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
