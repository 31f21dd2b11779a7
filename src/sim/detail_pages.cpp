// SPDX-License-Identifier: GPL-3.0-or-later
// The detail pages of the five sites that offer a preview. Each holds its markers once, in the order the
// client cuts them, and nothing before them that would match a marker earlier.
#include <string>
#include <vector>

#include "actions/preview.h"
#include "sim/escaping.h"
#include "sim/item_pages.h"

namespace musha::sim {

namespace {

// One line of a page's file list.
struct FileEntry {
    std::string name;  // HTML-escaped
    std::string size;
};

// What a detail page shows of a hit, built once by shownHit so all five page builders show the
// same title, size and files for one hash.
struct Shown {
    std::string title;  // HTML-escaped
    std::string size;
    std::vector<FileEntry> files;
};

// A listed hit shows its own title and size; otherwise a title made from the first eight
// characters of the hash and an unknown size.
Shown shownHit(const DetailContext& context) {
    Shown shown;
    if (context.listed) {
        shown.title = htmlEscape(context.listed->title());
        shown.size = context.listed->size;
    } else {
        // The site never listed it, so it knows no size: one made up here would contradict the size a
        // search page of another run of the simulator lists for the same hash.
        shown.title = "资源 " + std::string(context.hash.substr(0, 8));
        shown.size = "未知";
    }
    // Three files: the first is named after the already escaped title and carries the hit's whole
    // size, the other two are fixed names and sizes.
    shown.files = {{shown.title + ".mkv", shown.size}, {"说明.txt", "1 KB"}, {"封面.jpg", "120 KB"}};
    return shown;
}

// The title is inserted as given; every caller passes text built from the already escaped title.
std::string documentStart(std::string_view title) {
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + std::string(title) +
           "</title>\n</head>\n<body>\n";
}

constexpr std::string_view kDocumentEnd = "</body>\n</html>\n";

// Title, report button, size, hash, file list, two numbered preview images, then the comment
// block, in this order.
std::string octopusDetail(const DetailContext& context) {
    const Shown shown = shownHit(context);
    const std::string hash(context.hash);
    std::string page = documentStart(shown.title + " - 章鱼");
    page += "<div class=\"detail-head\"><h2>" + shown.title + "</h2>\n";
    page += "<a title=\"举报\" class=\"btn btn-orange\" href=\"javascript:void(0);\"><i class=\"icon-flag\"></i></a>"
            "</div>\n";
    page += "<div class=\"detail-body\">\n<p>文件大小：" + shown.size + "</p>\n<p>特征码：" + hash + "</p>\n<ul>\n";
    for (const FileEntry& file : shown.files) page += "<li>" + file.name + " <span>" + file.size + "</span></li>\n";
    // The hash goes into both image addresses, with n=1 and n=2.
    page += "</ul>\n<div class=\"previews\"><img src=\"/preview?_id=" + hash + "&n=1\"> <img src=\"/preview?_id=" +
            hash + "&n=2\"></div>\n</div>\n";
    page += "<div id=\"message_playmas\" class=\"message\">评论</div>\n";
    return page + std::string(kDocumentEnd);
}

// Unlike the other pages, this one also shows context.name, escaped here because it does not come
// from shownHit.
std::string h31btDetail(const DetailContext& context) {
    const Shown shown = shownHit(context);
    const std::string hash(context.hash);
    std::string page = documentStart(shown.title + " - h31bt");
    page += "<link rel=\"stylesheet\" href=\"/Handler/Style.ashx\">\n";
    page += "<table class=\"detail\">\n<tr><td class=\"left\">资源名称</td><td><b>" + htmlEscape(context.name) +
            "</b></td></tr>\n";
    page += "<tr><td>" + shown.title + "</td><td>" + shown.size + "</td></tr>\n<tr><td>特征码</td><td>" + hash +
            "</td></tr>\n";
    for (const FileEntry& file : shown.files) page += "<tr><td>" + file.name + "</td><td>" + file.size + "</td></tr>\n";
    page += "<tr class=\"rightTITLE\"><td colspan=\"2\">种子截图</td></tr>\n</table>\n";
    // One thumbnail addressed by the hash, after the table has closed.
    page += "<div id=\"img_hide_show\"><img src=\"/Handler/Thumb.ashx?hash=" + hash +
            "\" width=\"480\" alt=\"截图\"></div>\n";
    return page + std::string(kDocumentEnd);
}

// The hash is written once, in the info block, before the file list.
std::string ciliDetail(const DetailContext& context) {
    const Shown shown = shownHit(context);
    std::string page = documentStart(shown.title + " - 磁力");
    page += "<h1>" + shown.title + "</h1>\n<div class=\"info\">\n<p>文件总大小：" + shown.size + "</p>\n<p>特征码：" +
            std::string(context.hash) + "</p>\n<ul class=\"filelist\">\n";
    for (const FileEntry& file : shown.files) page += "<li>" + file.name + " <span>" + file.size + "</span></li>\n";
    // The toggle link ends the info block after the list.
    page += "</ul>\n<a href=\"javascript:;\" class=\"toggle\">关闭详细文件列表</a>\n</div>\n";
    return page + std::string(kDocumentEnd);
}

// The hash appears in four links: magnet, ed2k and two cloud-play addresses.
std::string lesouDetail(const DetailContext& context) {
    const Shown shown = shownHit(context);
    const std::string hash(context.hash);
    std::string page = documentStart(shown.title + " - 乐搜");
    page += "<div class=\"ziyuan\">\n<h1>" + shown.title + "</h1>\n<p>文件大小：" + shown.size + "</p>\n";
    page += "<p class=\"links\"><a href=\"magnet:?xt=urn:btih:" + hash + "\">磁力下载</a> <a href=\"ed2k://|file|" +
            hash + "|\">电驴下载</a> <a href=\"/yun.php?m=" + hash + "\">云点播</a> <a href=\"/yun2.php?m=" + hash +
            "\">备用云点播</a></p>\n<ul>\n";
    for (const FileEntry& file : shown.files) page += "<li>" + file.name + " <span>" + file.size + "</span></li>\n";
    // The comment block follows the file list.
    page += "</ul>\n</div>\n<!-- Duoshuo Comment BEGIN -->\n<div class=\"ds-thread\"></div>\n";
    return page + std::string(kDocumentEnd);
}

// The domain from siteDomain(context.host) appears in the title, the welcome line, the Source row
// and the advert block.
std::string btFactoryDetail(const DetailContext& context) {
    const Shown shown = shownHit(context);
    const std::string hash(context.hash);
    const std::string domain = siteDomain(context.host);
    std::string page = documentStart(shown.title + " - bt工厂 www." + domain);
    page += "<div class=\"site\">欢迎访问 bt工厂 www." + domain + "</div>\n";
    // The hash appears in the Hash row and twice in the magnet link, as its address and as its
    // text.
    page += "<table class=\"table detail\">\n<tr><th>Name:</th><td>" + shown.title + "</td></tr>\n<tr><th>Size:</th><td>" +
            shown.size + "</td></tr>\n<tr><th>Hash:</th><td>" + hash + "</td></tr>\n<tr><th>Source:</th><td>www." +
            domain + "</td></tr>\n<tr><th>Link:</th><td><a href=\"magnet:?xt=urn:btih:" + hash + "\">magnet:?xt=urn:btih:" +
            hash + "</a></td></tr>\n</table>\n";
    page += "<table class=\"table files\">\n<tr><th>File Name</th><th>Size</th></tr>\n";
    for (const FileEntry& file : shown.files)
        page += "<tr><td><i class=\"icon-file\"></i> " + file.name + "</td><td>" + file.size + "</td></tr>\n";
    page += "</table>\n<div style=\"margin:0px auto 30px auto;width:728px;height:90px;\">广告 www." + domain +
            "</div>\n";
    return page + std::string(kDocumentEnd);
}

}  // namespace

// ResourceSea offers no preview, so it and any value outside the enumerators give an empty page.
std::string renderDetailPage(Site id, const DetailContext& context) {
    switch (id) {
    case Site::Octopus: return octopusDetail(context);
    case Site::H31bt: return h31btDetail(context);
    case Site::Cili: return ciliDetail(context);
    case Site::Lesou: return lesouDetail(context);
    case Site::BtFactory: return btFactoryDetail(context);
    case Site::ResourceSea: break;
    }
    return {};
}

}  // namespace musha::sim
