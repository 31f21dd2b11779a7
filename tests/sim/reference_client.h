// SPDX-License-Identifier: GPL-3.0-or-later
// A reference client for the simulated sites: it builds each source's request as musha does and reads
// the answer with the source's decoding, clean-up list, pattern and size cuts, written out here on their
// own so that the simulator is checked against the rules, not against musha's adapters.
//
//   SiteSimulator sites;
//   const Fetched page = fetchSearchPage(sites, sim::Site::Lesou, "中文", 2);
//   EXPECT_EQ(readRows(sim::Site::Lesou, sites.host(sim::Site::Lesou), page.body),
//             SiteSimulator::expectedHits(sim::Site::Lesou, "中文", 2, 20));
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sim/site_simulator.h"
#include "sim/site_id.h"

namespace musha::sim::testing {

struct Fetched {
    int status = 0;    // 0: no answer
    std::string body;  // as received
};

// The source's search request for `keywordUtf8` (converted to GBK and escaped as the keyword box would
// be) and `page`, sent over HTTP to the simulator. Cili has no page field; ResourceSea posts its form.
Fetched fetchSearchPage(const SiteSimulator& sites, sim::Site id, std::string_view keywordUtf8, int page);

// A plain GET of `target` on `host`.
Fetched fetchTarget(const std::string& host, const std::string& target);

// The rows a correct client shows for the source's answer `body` from the site at `host`.
std::vector<SimHit> readRows(sim::Site id, std::string_view host, std::string_view body);

}  // namespace musha::sim::testing

namespace musha::sim {
inline void PrintTo(const SimHit& hit, std::ostream* out) {
    *out << "{title \"" << hit.title << "\", size \"" << hit.size << "\", hash " << hit.hash << ", link "
         << hit.link << "}";
}
}  // namespace musha::sim
