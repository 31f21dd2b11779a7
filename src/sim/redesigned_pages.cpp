// SPDX-License-Identifier: GPL-3.0-or-later
// Pages in a markup the six built-in definitions do not know: a site that changed its markup, and a site
// beside the six. Both carry a decoy that a careless pattern would match.
#include <string>

#include "sim/escaping.h"
#include "sim/site_pages.h"
#include "sim/title_markup.h"

namespace musha::sim {

std::string renderRedesignedLesouPage(const PageContext& context, const std::vector<SiteHit>& hits) {
    const std::string kw = htmlEscape(siteKeyword(context.keyword));
    std::string page = "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"><title>" + kw +
                       " - 乐搜</title></head>\n<body>\n<ol class=\"results\">\n";
    page += "<li class=\"ad\"><a class=\"name\" href=\"http://ad.lesou.invalid/\">[推广] 极速下载器</a></li>\n";
    for (const SiteHit& hit : hits) {
        page += "<li class=\"hit\"><a class=\"name\" href=\"/m/" + hit.hash + "\">" + titleMarkup(Site::Lesou, hit) +
                "</a> <span class=\"meta\">大小：" + hit.size + "</span></li>\n";
    }
    page += "</ol>\n</body>\n</html>\n";
    return page;
}

std::string renderAddedSitePage(const PageContext& context, const std::vector<SiteHit>& hits) {
    const std::string kw = htmlEscape(siteKeyword(context.keyword));
    std::string page = "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"><title>" + kw +
                       "</title></head>\n<body>\n<table class=\"torrents\">\n";
    page += "<tr class=\"head\"><th>名称</th><th>大小</th></tr>\n";
    for (const SiteHit& hit : hits) {
        page += "<tr class=\"t\"><td><a href=\"magnet:?xt=urn:btih:" + hit.hash + "\">" + htmlEscape(hit.title()) +
                "</a></td><td class=\"size\">" + hit.size + "</td></tr>\n";
    }
    page += "</table>\n<p class=\"page\">第 " + std::to_string(context.page) + " 页</p>\n</body>\n</html>\n";
    return page;
}

}  // namespace musha::sim
