// SPDX-License-Identifier: GPL-3.0-or-later
// What a reader keeps of a row it has made: cells of a bounded length, and addresses of the kinds that
// musha hands on to a clipboard, a browser or a torrent client. Every reader passes each row through it.
//
//   ResultRow& row = rows.emplace_back();  ... cells made ...
//   if (!keepRowCells(row, AddressKinds::DownloadOnly)) rows.pop_back();
//
// A cell holds at most kMaxCellBytes bytes (GBK): one that long is more than any list shows, and one of
// megabytes would stall the window that lays it out. A longer title or size text is cut there, at a
// character's start; a longer address or detail page cannot be cut without breaking it, so the row goes.
// The address must be a "magnet:" or "http(s)://" one (letter case ignored, blanks before it allowed):
// a "javascript:", "file:" or "data:" address never becomes a row. A pattern source may also give an
// address that names no scheme at all (a site's own seed number, which its thunder action reads). The
// detail page must be an "http(s)://" address; any other is left out, the row kept.
#pragma once

#include <cstddef>
#include <string_view>

#include "sources/result_row.h"
#include "text/gbk_text.h"

namespace musha {

inline constexpr std::size_t kMaxCellBytes = 4096;

enum class AddressKinds {
    DownloadOnly,     // magnet: and http(s):// only (JSON, XML and Torznab answers)
    OrSchemeless,     // those, or an address that names no scheme (pattern sources)
};

// `cell` cut to at most kMaxCellBytes bytes, at the start of a GBK character.
void cutToCellBound(Text& cell);

// True for an address that starts (after blanks) with "magnet:", "http://" or "https://".
bool isDownloadAddress(std::string_view address);

// True for an address that starts (after blanks) with "http://" or "https://".
bool isWebAddress(std::string_view address);

// Bounds `row`'s cells as above; false when the row is to be dropped.
bool keepRowCells(ResultRow& row, AddressKinds kinds);

}  // namespace musha
