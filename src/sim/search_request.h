// SPDX-License-Identifier: GPL-3.0-or-later
// Which search a request asks a simulated site for, read from the raw request as the site receives it.
//
//   parseSearchRequest(Site::Octopus, "GET", "/ajax/search_next?s=a%20b&p=2", "")
//       == SearchQuery{"a b", 2}
//   parseSearchRequest(Site::ResourceSea, "POST", "/gougou/", "q=a b")  == SearchQuery{"a b", 1}
//
// A site answers only its own search request, in exactly its own form:
//   Octopus      GET  /ajax/search_next?s=K&p=N
//   H31bt        GET  /bt.aspx?page=N&key=K
//   Cili         GET  /search.php?act=result&keyword=K          (page 1)
//   Lesou        GET  /search.php?wd=K&p=N
//   BtFactory    GET  /search/K/currentPage/N
//   ResourceSea  POST /gougou/ with the body q=K                (page 1)
//   kAddedSite   GET  /find?q=K&page=N, or GET /gbk/find?q=G&page=N
// K is the keyword as a correct client escapes it: UTF-8 with every non-ASCII byte, every ASCII
// punctuation character, tab, line feed and carriage return written as %XX (two hexadecimal digits); a
// blank arrives as %20 on the request line and raw in the form body. N is a page number in plain decimal
// digits. Anything else (a raw punctuation character in K, a one-digit escape, another path) is no search.
// G is the keyword in GBK: each byte of 0x80 or more and each punctuation character as %XX, a blank as
// "+"; bytes that are no GBK text are no search.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/site_id.h"

namespace musha::sim {

// The site the simulator serves beside the six, for a source a user adds (SiteSimulator::addedSiteHost):
// the Site such a source gets after the six.
inline constexpr Site kAddedSite = static_cast<Site>(kSiteCount);

struct SearchQuery {
    std::string keyword;  // UTF-8, decoded
    int page = 1;

    bool operator==(const SearchQuery&) const = default;
};

// "PREFIX K&page=N" (a GET target), as the seventh site's JSON and RSS answers are asked for (answer_pages.h).
std::optional<SearchQuery> parseKeywordPageRequest(std::string_view target, std::string_view prefix);

std::optional<SearchQuery> parseSearchRequest(Site id, std::string_view method, std::string_view target,
                                              std::string_view body);

}  // namespace musha::sim
