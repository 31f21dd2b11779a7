// SPDX-License-Identifier: GPL-3.0-or-later
// The answers of the simulated sites, as UTF-8 bytes.
//
//   std::string page = renderSearchPage(Site::BtFactory, {"127.0.0.1:4711", "abc", 1},
//                                       generateHits(Site::BtFactory, "abc", 1, 20));
//
// Each search page holds one row per hit in exactly the form the source's pattern reads, the site's own
// keyword highlighting, the size fields of Octopus and Lesou between the markers the collation cuts at,
// and decoys (advertisements, near-miss rows) that a correct pattern does not match and that hold no
// size marker. Octopus answers with JSON whose "html" string holds the rows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/hit_generator.h"
#include "sim/site_id.h"

namespace musha::sim {

struct PageContext {
    std::string_view host;     // "127.0.0.1:PORT" of the answering site (BtFactory and ResourceSea links)
    std::string_view keyword;  // UTF-8, as searched
    int page = 1;
};

std::string renderSearchPage(Site id, const PageContext& context, const std::vector<SiteHit>& hits);

// The Content-Type of the source's search answer.
std::string_view searchContentType(Site id);

// The page for anything a site is not asked for (sent with status 404): no hits of any source.
std::string renderNotFoundPage();

// The home page of a general web portal: what the Cili slot fetches on page turns; no hits of any source.
std::string renderPortalPage();

// Per-source renderers behind renderSearchPage.
std::string renderOctopusPage(const PageContext& context, const std::vector<SiteHit>& hits);
std::string renderH31btPage(const PageContext& context, const std::vector<SiteHit>& hits);
std::string renderCiliPage(const PageContext& context, const std::vector<SiteHit>& hits);
std::string renderLesouPage(const PageContext& context, const std::vector<SiteHit>& hits);
std::string renderBtFactoryPage(const PageContext& context, const std::vector<SiteHit>& hits);
std::string renderResourceSeaPage(const PageContext& context, const std::vector<SiteHit>& hits);

// 乐搜 after a redesign (SiteBehaviour::redesigned): the same hits, titles and sizes in a markup the
// built-in definition no longer reads; tests/sources/fixtures/lesou-redesigned.toml reads it.
std::string renderRedesignedLesouPage(const PageContext& context, const std::vector<SiteHit>& hits);

// The site beside the six (kAddedSite), in a markup of its own: a table, one row per hit with its magnet
// address, its title (HTML-escaped) and its size; tests/sources/fixtures/added-site.toml reads it.
std::string renderAddedSitePage(const PageContext& context, const std::vector<SiteHit>& hits);

}  // namespace musha::sim
