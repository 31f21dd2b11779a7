// SPDX-License-Identifier: GPL-3.0-or-later
// The search pages of the five sites that answer in HTML. Every hit row stands on a line of its own (two
// lines for Cili, whose pattern spans a line break), so that no lazy group of a pattern can reach into a
// neighbouring row; decoys sit before the first hit and after the third.
#include <cstdlib>
#include <string>

#include "sim/escaping.h"
#include "sim/site_pages.h"
#include "sim/title_markup.h"

namespace musha::sim {

namespace {

// A second decoy follows this many hits.
constexpr std::size_t kDecoyAfter = 3;

std::string documentStart(std::string_view siteName, std::string_view keyword) {
    return "<!DOCTYPE html>\n<html>\n<head>\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
           "<title>" + htmlEscape(keyword) + " - " + std::string(siteName) + "</title>\n"
           "</head>\n<body>\n";
}

constexpr std::string_view kDocumentEnd = "</body>\n</html>\n";

std::string dateOf(const SiteHit& hit) {
    // strtoul rather than stoul: a base32 hash (shared hashes) reads as 0 instead of throwing.
    const int day = 1 + static_cast<int>(std::strtoul(hit.hash.substr(0, 4).c_str(), nullptr, 16) % 28);
    return std::string("2014-01-") + (day < 10 ? "0" : "") + std::to_string(day);
}

struct Decoys {
    Site id;
    const PageContext& context;
    std::string hash(int which) const { return decoyHash(id, context.keyword, context.page, which); }
};

}  // namespace

std::string renderLesouPage(const PageContext& context, const std::vector<SiteHit>& hits) {
    const Decoys decoys{Site::Lesou, context};
    const std::string kw = htmlEscape(siteKeyword(context.keyword));
    std::string page = documentStart("乐搜", kw);
    page += "<div id=\"header\"><a href=\"/\">乐搜</a><form action=\"/search.php\" method=\"get\">"
            "<input type=\"text\" name=\"wd\" value=\"" + kw + "\"></form></div>\n";
    page += "<div class=\"tip\">找到约 <font color=\"#ff6600\">" + std::to_string(hits.size() * 10) +
            "</font> 条与 <font color=\"red\">" + kw + "</font> 相关的结果</div>\n";
    // The site's own words when it has no hit, which a definition may name as its "no results" text.
    if (hits.empty()) page += "<div class=\"noresult\">抱歉，没有找到相关的资源</div>\n";
    // Not a detail link: after the clean-up its address does not begin with "-".
    page += "<div class=\"sponsor\">\n<h2><a href=\"http://ad.lesou.invalid/go?id=1\" target=\"_blank\">"
            "[推广] 极速下载器</a></h2>\n</div>\n";
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const SiteHit& hit = hits[i];
        page += "<div class=\"result\">\n<h2><a href=\"Show.php?m=" + hit.hash + "\" target=\"_blank\">" +
                titleMarkup(Site::Lesou, hit) + "</a></h2>\n";
        page += "<p class=\"info\">文件大小：" + hit.size + "&nbsp;&nbsp;文件数：" +
                std::to_string(1 + hit.number % 9) + "&nbsp;&nbsp;收录时间：" + dateOf(hit) + "</p>\n</div>\n";
        if (i + 1 == kDecoyAfter) {
            // The clean-up's rewrite is case-sensitive: "show.php?m=" stays, so this row never matches.
            page += "<div class=\"related\">\n<h2><a href=\"show.php?m=" + decoys.hash(1) +
                    "\" target=\"_blank\">相关搜索：" + kw + " 合集</a></h2>\n</div>\n";
        }
    }
    page += "<div class=\"pager\"><a href=\"/search.php?wd=" + percentEscape(context.keyword) +
            "&p=" + std::to_string(context.page + 1) + "\">下一页</a></div>\n";
    page += kDocumentEnd;
    return page;
}

std::string renderH31btPage(const PageContext& context, const std::vector<SiteHit>& hits) {
    const Decoys decoys{Site::H31bt, context};
    const std::string kw = htmlEscape(siteKeyword(context.keyword));
    std::string page = documentStart("h31bt", kw);
    page += "<div class=\"search_info\">搜索 <font color=\"red\">" + kw + "</font> 的结果 [第" +
            std::to_string(context.page) + "页]</div>\n";
    // No download link after the division: the pattern needs "<a href=" one character after it.
    page += "<div class=\"ResultList\"><div class=\"DivLeft\"><a href=\"http://ad.h31bt.invalid/\" "
            "target=\"_blank\" title=\"[广告] 加速下载\"><B>[广告] 加速下载</B></a></div>"
            "<div class=\"DivRight\"><span class=\"ad\">广告</span></div></div>\n";
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const SiteHit& hit = hits[i];
        // The site writes its bold tag in either case and one blank or one tab before the link.
        const bool upper = hit.number % 2 == 0;
        page += "<div class=\"ResultList\"><div class=\"DivLeft\"><a href=\"/Show/" + hit.hash +
                ".html\" target=\"_blank\" title=\"" + htmlEscape(hit.title()) + "\">" +
                (upper ? "<B>" : "<b>") + titleMarkup(Site::H31bt, hit) + (upper ? "</B>" : "</b>") +
                "</a></div><div class=\"DivRight\">" + (hit.number % 3 == 0 ? "\t" : " ") + "<a href=\"" +
                h31btLink(hit) + "\" alt=\"磁力链接\"><img src=\"/images/magnet.gif\"></a></div></div>\n";
        if (i + 1 == kDecoyAfter) {
            // Two blanks before the link, where the pattern allows exactly one character.
            page += "<div class=\"ResultList\"><div class=\"DivLeft\"><a href=\"/Show/" + decoys.hash(1) +
                    ".html\" target=\"_blank\" title=\"镜像\"><B>镜像：" + kw +
                    "</B></a></div><div class=\"DivRight\">  <a href=\"magnet:?xt=urn:btih:" + decoys.hash(1) +
                    "\" alt=\"磁力链接\"></a></div></div>\n";
        }
    }
    page += "<div class=\"pager\"><a href=\"/bt.aspx?page=" + std::to_string(context.page + 1) + "&key=" +
            percentEscape(context.keyword) + "\">[下一页]</a></div>\n";
    page += kDocumentEnd;
    return page;
}

std::string renderCiliPage(const PageContext& context, const std::vector<SiteHit>& hits) {
    const Decoys decoys{Site::Cili, context};
    const std::string kw = htmlEscape(siteKeyword(context.keyword));
    std::string page = documentStart("磁力", kw);
    page += "<div class=\"search-tips\">找到 <span class=\"keyword\">" + kw + "</span> 的相关结果</div>\n";
    // The title on the same line as its link: not matched.
    page += "<div class=\"item\"><a href=\"show-" + decoys.hash(1) + ".html\" target=\"_blank\">[推荐] " + kw +
            " 在线观看</a></div>\n";
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const SiteHit& hit = hits[i];
        page += "<div class=\"item\">\n<a href=\"show-" + hit.hash + ".html\" target=\"_blank\">\n\t" +
                titleMarkup(Site::Cili, hit) + "</a>\n";
        page += "<div class=\"attr\"><span>大小：" + hit.size + "</span><span>时间：" + dateOf(hit) +
                "</span></div>\n</div>\n";
        if (i + 1 == kDecoyAfter) {
            // Indented with blanks instead of one tab: not matched.
            page += "<div class=\"item\">\n<a href=\"show-" + decoys.hash(2) + ".html\" target=\"_blank\">\n    " +
                    kw + " 镜像</a>\n</div>\n";
        }
    }
    page += "<div class=\"pager\">仅显示第一页</div>\n";
    page += kDocumentEnd;
    // The site ends its lines with CR LF, which the pattern's "\r\n\t" relies on.
    return replaceAll(page, "\n", "\r\n");
}

std::string renderBtFactoryPage(const PageContext& context, const std::vector<SiteHit>& hits) {
    const Decoys decoys{Site::BtFactory, context};
    const std::string kw = htmlEscape(siteKeyword(context.keyword));
    const std::string host(context.host);
    std::string page = documentStart("bt工厂", kw);
    page += "<table class=\"list\">\n<tr><th>名称</th><th>大小</th><th>日期</th></tr>\n";
    // A link to another host: not matched.
    page += "<tr><td><a href=\"http://mirror.btfactory.invalid/magnet/detail/hash/" + decoys.hash(1) +
            "\" title=\"[镜像] " + kw + "\" target=\"_blank\">[镜像] " + kw + "</a></td><td>-</td><td>-</td></tr>\n";
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const SiteHit& hit = hits[i];
        page += "<tr><td><a href=\"http://" + host + "/magnet/detail/hash/" + hit.hash + "\" title=\"" +
                htmlEscape(hit.title()) + "\" target=\"_blank\">" + highlightedTitle(hit, "<b>", "</b>") +
                "</a></td><td class=\"size\">" + hit.size + "</td><td>" + dateOf(hit) + "</td></tr>\n";
        if (i + 1 == kDecoyAfter) {
            // Without the leading "<tr><td>": not matched.
            page += "<tr class=\"top\"><td><a href=\"http://" + host + "/magnet/detail/hash/" + decoys.hash(2) +
                    "\" title=\"[置顶] " + kw + "\" target=\"_blank\">[置顶] " + kw +
                    "</a></td><td>-</td><td>-</td></tr>\n";
        }
    }
    page += "</table>\n<div class=\"pager\"><a href=\"/search/" + percentEscape(context.keyword) + "/currentPage/" +
            std::to_string(context.page + 1) + "\">下一页</a></div>\n";
    page += kDocumentEnd;
    return page;
}

std::string renderResourceSeaPage(const PageContext& context, const std::vector<SiteHit>& hits) {
    const Decoys decoys{Site::ResourceSea, context};
    const std::string kw = htmlEscape(siteKeyword(context.keyword));
    const std::string host(context.host);
    std::string page = documentStart("资源海", kw);
    page += "<div id=\"questions\">\n";
    // A seed on another host: not matched.
    page += "<div class=\"question-summary\"><h3><a href=\"http://bbs.resourcesea.invalid/seed/1\" "
            "class=\"question-hyperlink\" title=\"[广告] " + kw + "\" target=\"_blank\">[广告] " + kw +
            "</a></h3><div class=\"started\"><span title=\"2014-01-01 00:00:00\" class=\"relativetime\">置顶"
            "</span><span class=\"reputation-score\" title=\"文件大小\">0 KB</span></div></div>\n";
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const SiteHit& hit = hits[i];
        page += "<div class=\"question-summary\"><h3><a href=\"http://" + host + "/seed/" + hit.seed +
                "\" class=\"question-hyperlink\" title=\"" + htmlEscape(hit.title()) + "\" target=\"_blank\">" +
                highlightedTitle(hit, "<em>", "</em>") + "</a></h3><div class=\"started\"><span title=\"" +
                dateOf(hit) + " 08:00:00\" class=\"relativetime\">" + std::to_string(1 + hit.number % 30) +
                "天前</span><span class=\"reputation-score\" title=\"文件大小\">" + hit.size + "</span></div></div>\n";
        if (i + 1 == kDecoyAfter) {
            // A discussion thread: no "started" division after the link, so not matched.
            page += "<div class=\"question-summary\"><h3><a href=\"http://" + host + "/seed/" +
                    decoys.hash(2).substr(0, 8) + "\" class=\"question-hyperlink\" title=\"" + kw +
                    " 讨论帖\" target=\"_blank\">" + kw + " 讨论帖</a></h3><div class=\"tags\">"
                    "<span class=\"tag\">讨论</span></div></div>\n";
        }
    }
    page += "</div>\n";
    page += kDocumentEnd;
    return page;
}

}  // namespace musha::sim
