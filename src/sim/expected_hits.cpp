// SPDX-License-Identifier: GPL-3.0-or-later
// SiteSimulator::expectedHits: the hits of a page as a correct client shows them.
#include "sim/hit_generator.h"
#include "sim/site_simulator.h"
#include "sim/title_markup.h"

namespace musha::sim {

namespace {

constexpr std::string_view kMagnetPrefix = "magnet:?xt=urn:btih:";
constexpr std::string_view kUnknownSize = "未知";

SimHit shown(Site id, const SiteHit& hit) {
    SimHit row;
    row.title = shownTitle(id, hit);
    switch (id) {
    case Site::Octopus:
    case Site::Lesou:
        row.size = hit.size;
        row.hash = hit.hash;
        row.link = std::string(kMagnetPrefix) + hit.hash;
        break;
    case Site::H31bt:
        row.size = kUnknownSize;
        row.hash = hit.hash;
        row.link = h31btLink(hit);
        break;
    case Site::Cili:
    case Site::BtFactory:
        row.size = kUnknownSize;
        row.hash = hit.hash;
        row.link = std::string(kMagnetPrefix) + hit.hash;
        break;
    case Site::ResourceSea:
        row.size = hit.size;
        row.hash = hit.seed;
        row.link = hit.seed;
        break;
    default:  // the added site: its rows carry the size and the hash in a magnet address
        row.size = hit.size;
        row.hash = hit.hash;
        row.link = std::string(kMagnetPrefix) + hit.hash;
        break;
    }
    return row;
}

}  // namespace

std::vector<SimHit> SiteSimulator::expectedHits(Site id, std::string_view keywordUtf8, int page, int hits,
                                                bool sharedHashes) {
    std::vector<SimHit> rows;
    for (const SiteHit& hit : generateHits(id, keywordUtf8, page, hits, sharedHashes)) rows.push_back(shown(id, hit));
    return rows;
}

}  // namespace musha::sim
