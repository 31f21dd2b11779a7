// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/site_pages.h"

namespace musha::sim {

// Only the six built-in layouts go through here; the redesigned Lesou page and the added site's
// page are called directly by their own renderers.
std::string renderSearchPage(Site id, const PageContext& context, const std::vector<SiteHit>& hits) {
    switch (id) {
    case Site::Octopus: return renderOctopusPage(context, hits);
    case Site::H31bt: return renderH31btPage(context, hits);
    case Site::Cili: return renderCiliPage(context, hits);
    case Site::Lesou: return renderLesouPage(context, hits);
    case Site::BtFactory: return renderBtFactoryPage(context, hits);
    case Site::ResourceSea: return renderResourceSeaPage(context, hits);
    }
    // Every named case returns, so this is reached only for a value outside the six enumerators,
    // such as kAddedSite.
    return renderNotFoundPage();
}

std::string_view searchContentType(Site id) {
    // Only Octopus answers with JSON (its rows sit inside an "html" string); every other site gets
    // HTML.
    return id == Site::Octopus ? "application/json; charset=utf-8" : "text/html; charset=utf-8";
}

// The body carries no status of its own; each caller sets 404 on the response itself.
std::string renderNotFoundPage() {
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>404 Not Found</title>\n</head>\n"
           "<body>\n<h1>404 Not Found</h1>\n<p>您访问的页面不存在。</p>\n</body>\n</html>\n";
}

// Fixed markup that ignores the request, so the portal server returns it for every target.
std::string renderPortalPage() {
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>门户首页</title>\n</head>\n"
           "<body>\n<div class=\"nav\"><a href=\"/news/\">新闻</a> <a href=\"/sports/\">体育</a> "
           "<a href=\"/ent/\">娱乐</a></div>\n"
           "<ul class=\"headlines\">\n<li><a href=\"/news/1.html\" target=\"_blank\">今日要闻</a></li>\n"
           "<li><a href=\"/ent/2.html\" target=\"_blank\">影视快讯</a></li>\n</ul>\n</body>\n</html>\n";
}

}  // namespace musha::sim
