// SPDX-License-Identifier: GPL-3.0-or-later
// The hits a simulated site holds for a keyword and a page. They are derived from the source, the keyword
// and the hit's number alone, so a page and the expectation of a test always agree, run after run.
//
//   for (const SiteHit& hit : generateHits(Site::Lesou, "abc", 2, 20))
//       page += row(hit.title(), hit.size, hit.hash);    // hits 21 to 40 of the keyword
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/site_id.h"

namespace musha::sim {

// One hit, as plain UTF-8 text before any markup of the site.
struct SiteHit {
    int number = 0;       // 1-based over all pages: (page - 1) * hits per page + place on the page
    std::string before;   // title text before the keyword
    std::string keyword;  // the keyword as searched; the site highlights this one occurrence
    std::string after;    // title text after the keyword
    std::string size;     // e.g. "1.2 GB", "734 MB"
    std::string hash;     // info hash: 40 lower-case hexadecimal digits (other spellings: see sharedHashes)
    std::string seed;     // seed identifier of a ResourceSea hit: 8 decimal digits

    std::string title() const { return before + keyword + after; }
};

// The keyword as a site shows it: control characters (line feeds, tabs, ...) become blanks, since a
// title never spans lines.
std::string siteKeyword(std::string_view keyword);

// `hits` hits (none when `hits` is 0 or less) of page `page` of the source's answer to `keyword` (UTF-8).
// Some titles hold "[" and "资源"; every one holds siteKeyword(keyword) once.
//
// With `sharedHashes`, every fifth hit (numbers 5, 10, ...) of H31bt, Cili, Lesou and BtFactory is the same
// torrent as the Octopus hit of its number: it carries that hit's info hash, spelled in upper-case
// hexadecimal (Cili), lower-case hexadecimal (BtFactory) or base32 (H31bt, Lesou). Titles and sizes stay
// the site's own.
std::vector<SiteHit> generateHits(Site id, std::string_view keyword, int page, int hits,
                                  bool sharedHashes = false);

// The 40 hexadecimal digits of an info hash as 32 upper-case base32 characters.
std::string base32OfHex(std::string_view hex);

// A 40-digit hash for the site's decoys (rows that are not hits), distinct from every hit's hash.
std::string decoyHash(Site id, std::string_view keyword, int page, int which);

}  // namespace musha::sim
