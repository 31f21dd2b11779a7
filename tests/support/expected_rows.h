// SPDX-License-Identifier: GPL-3.0-or-later
// The rows a correct client lists for a search against the site simulator, from the simulator's own
// account of its pages (SiteSimulator::expectedHits): site after site in the order of the catalog, each
// site's hits in page order, the cells in GBK as the result list holds them, each row with its source's
// id and the bytes of its size text (the six sites give sizes as text).
//
//   auto rows = test::expectedRows("abc", test::everySite(1), test::everySite(20));   // page 1, 20 hits each
//   auto turned = test::expectedRows("abc", {2, 2, 0, 2, 2, 1}, test::everySite(20)); // 磁力 sends no request
#pragma once

#include <array>
#include <string>
#include <vector>

#include "sim/site_id.h"
#include "sim/site_simulator.h"
#include "sources/result_row.h"
#include "text/encoding.h"
#include "text/size_bytes.h"

namespace musha::test {

using PerSite = std::array<int, sim::kSiteCount>;  // by sim::indexOf(site)

constexpr PerSite everySite(int value) { return {value, value, value, value, value, value}; }

// `value` for `site`, 0 for the others.
constexpr PerSite onlySite(sim::Site site, int value) {
    PerSite values{};
    values[sim::indexOf(site)] = value;
    return values;
}

// Site s shown at page pages[s] (0: it lists nothing) with hits[s] hits; `sharedHashes` as the
// simulator's behaviour of that name.
inline std::vector<ResultRow> expectedRows(const std::string& keywordUtf8, const PerSite& pages, const PerSite& hits,
                                           bool sharedHashes = false) {
    std::vector<ResultRow> rows;
    for (sim::Site site : sim::kSites) {
        const std::size_t i = sim::indexOf(site);
        if (pages[i] == 0) continue;
        for (const sim::SimHit& hit :
             sim::SiteSimulator::expectedHits(site, keywordUtf8, pages[i], hits[i], sharedHashes))
            rows.push_back({utf8ToGbk(hit.title), utf8ToGbk(hit.size), utf8ToGbk(hit.link), Text(sim::displayName(site)),
                            std::string(sim::sourceId(site)), parseSizeBytes(hit.size)});
    }
    return rows;
}

}  // namespace musha::test
