// SPDX-License-Identifier: GPL-3.0-or-later
// The Octopus answer: JSON whose "html" string holds the result table. The site escapes that string as a
// PHP-style json_encode does: every non-ASCII character as \uXXXX, quotes as \", slashes as \/ and line
// feeds as \n. The line feeds around each size are what leave the letter n inside the collation's size
// markers once the client has removed the backslashes.
#include <string>

#include "sim/escaping.h"
#include "sim/site_pages.h"
#include "sim/title_markup.h"

namespace musha::sim {

std::string renderOctopusPage(const PageContext& context, const std::vector<SiteHit>& hits) {
    const std::string kw = htmlEscape(siteKeyword(context.keyword));
    const auto decoy = [&](int which) { return decoyHash(Site::Octopus, context.keyword, context.page, which); };
    std::string html = "<div class=\"search-list\">\n<table class=\"table\">\n"
                       "<tr><th>名称</th><th style=\"text-align: center;\">大小</th></tr>\n";
    // "rel" stands between "_blank\"" and "data-id": not matched. Its size cell carries no size marker.
    html += "<tr class=\"ad\"><td><a href=\"/go/ad\" target=\"_blank\" rel=\"nofollow\" data-id=\"" + decoy(1) +
            "\" data-title=\"[推广] " + kw + "\">[推广] " + kw + "</a></td><td style=\"text-align: center;\">\n-\n"
            "</td></tr>\n";
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const SiteHit& hit = hits[i];
        html += "<tr>\n<td class=\"name\"><a href=\"/detail/" + hit.hash + "\" target=\"_blank\" data-id=\"" +
                hit.hash + "\" data-title=\"" + titleMarkup(Site::Octopus, hit) + "\">" +
                highlightedTitle(hit, "<em>", "</em>") + "</a></td>\n"
                "<td class=\"size\" style=\"text-align: right;\">\n" + hit.size + "\n</td>\n</tr>\n";
        if (i + 1 == 3) {
            // A related search opening in the same window: "_self" instead of "_blank", not matched.
            html += "<tr class=\"related\"><td><a href=\"/search?s=" + percentEscape(context.keyword) +
                    "\" target=\"_self\" data-id=\"" + decoy(2) + "\" data-title=\"相关：" + kw + "\">相关：" + kw +
                    "</a></td><td style=\"text-align: center;\">\n-\n</td></tr>\n";
        }
    }
    html += "</table>\n</div>\n";
    return "{\"code\":0,\"page\":" + std::to_string(context.page) + ",\"total\":" +
           std::to_string(hits.size() * 10) + ",\"html\":\"" + jsonEscape(html) + "\"}";
}

}  // namespace musha::sim
