// SPDX-License-Identifier: GPL-3.0-or-later
// The pages of hostile sites: a site's normal search page with something harmful done to it, as raw bytes.
//
//   std::string page = renderSearchPage(Site::Lesou, context, hits);
//   std::string bad = withZeroByte(Site::Lesou, page, hits);      // "\0" between the two middle rows
//   std::string worse = withBlockBeforeRows(Site::Lesou, page, backtrackBlock(Site::Lesou, host));
//
// A block is written where the site writes its rows: on lines of its own in an HTML page, inside the
// "html" string of the Octopus answer (there already in the site's escaped form, so `\u` escapes reach
// the client as they stand). None of these functions touches the hit rows themselves, so what a correct
// client still reads of them is exactly the clean page's rows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sim/hit_generator.h"
#include "sim/site_id.h"

namespace musha::sim {

// `page` with `block` inserted before its first row (before its table for Octopus).
std::string withBlockBeforeRows(Site id, std::string page, std::string_view block);
// `page` with `block` inserted after its last row (at the end of its table for Octopus).
std::string withBlockAfterRows(Site id, std::string page, std::string_view block);

// A zero byte between the rows of the two middle hits (before the row of hit hits.size() / 2 + 1).
std::string withZeroByte(Site id, std::string page, const std::vector<SiteHit>& hits);
// Bytes that are no UTF-8 (0xFF, a lone continuation byte, an overlong form, an encoded surrogate, a
// code point past U+10FFFF, a lead byte cut short by ASCII) on a line between the two middle rows.
std::string withInvalidUtf8(Site id, std::string page, const std::vector<SiteHit>& hits);
// The page cut after the first byte of the first multi-byte character in its second half; in the pure
// ASCII Octopus answer, cut inside the first `\u` escape of its second half.
std::string cutInCharacter(std::string page);

// Lines of many copies of the opening of a row of the source and never the text that closes it, made to
// make a backtracking matcher try every start against the rest of the line. `host` as in the rows.
std::string backtrackBlock(Site id, std::string_view host);
// About `bytes` of `\u` escapes: valid ones of CJK characters, surrogate pairs, ones below U+00FF, ones
// with letters past F, and cut ones. In the site's escaped form (for the Octopus answer).
std::string escapeFlood(std::size_t bytes);
// About `bytes` of the source's size marker (Octopus's right-aligned cell, Lesou's "文件大小："), with no
// marker that closes a size field. For Octopus in its escaped form.
std::string sizeMarkerFlood(Site id, std::size_t bytes);

// `bytes` as a gzip member (deflate with fixed Huffman codes, no back-references), as a server that
// compresses whatever it sends would write it.
std::string gzipped(std::string_view bytes);

// Filler of the same shape as an HTML comment line, `bytes` long, for streaming past a body cap.
std::string fillerLines(std::size_t bytes);

}  // namespace musha::sim
