#include "core/preview.h"

#include "core/text_pieces.h"
#include "net/page_fetch.h"
#include "text/encoding.h"
#include "text/text_helpers.h"

namespace musha {

namespace {

constexpr std::string_view kIdentifierDelimiter = "btih:";

// Lesou: the fragment, and the link words its cleaning removes in this order (so "云点播" goes only
// after "备用云点播" has gone whole): 备用云点播, 磁力下载, 电驴下载, 云点播.
constexpr std::string_view kLesouLeft = "ziyuan\">";
constexpr std::string_view kLesouRight = "<!-- Duoshuo";
constexpr std::string_view kLesouRemoved[] = {
    "\xB1\xB8\xD3\xC3\xD4\xC6\xB5\xE3\xB2\xA5",
    "\xB4\xC5\xC1\xA6\xCF\xC2\xD4\xD8",
    "\xB5\xE7\xC2\xBF\xCF\xC2\xD4\xD8",
    "\xD4\xC6\xB5\xE3\xB2\xA5",
};

// H31bt: the detail address passes the name "musha", which the page shows right before the file list.
constexpr std::string_view kH31btPath = "/btshow.aspx?id=1&typeid=1011&tableid=31&hash=";
constexpr std::string_view kH31btPathEnd = "&l=0&name=musha";
constexpr std::string_view kH31btFilesLeft = "><b>musha</b></td>";
constexpr std::string_view kH31btFilesRight = "<tr class=\"rightTITLE";
constexpr std::string_view kH31btHandler = "/Handler";
constexpr std::string_view kH31btPictureLeft = "<div id=\"img_hide_show\">";
constexpr std::string_view kH31btPictureRight = " width=";

// Cili: everything from the total size up to the link that closes the file list. 文件总大小, 关闭详细文件列表.
constexpr std::string_view kCiliTotalSize = "\xCE\xC4\xBC\xFE\xD7\xDC\xB4\xF3\xD0\xA1";
constexpr std::string_view kCiliRight = "\xB9\xD8\xB1\xD5\xCF\xEA\xCF\xB8\xCE\xC4\xBC\xFE\xC1\xD0\xB1\xED";

// BtFactory: the detail table, then the file list with a line break before every file.
constexpr std::string_view kBtFactoryDetailLeft = "table detail\">";
constexpr std::string_view kBtFactoryDetailRight = "Link:";
constexpr std::string_view kBtFactoryFileCell = "<td><i class=";
constexpr std::string_view kBtFactoryFilesLeft = "File Name";
constexpr std::string_view kBtFactoryFilesRight = "<div style=\"margin:0px auto 30px auto;width:728px;";

// Octopus: what follows the report button (举报) up to the message box.
constexpr std::string_view kOctopusLeft = "\xBE\xD9\xB1\xA8\" class=\"btn btn-orange\" href=\"javascript:void(0);\">";
constexpr std::string_view kOctopusRight = "message_playmas";
constexpr std::string_view kOctopusPreviewLink = "/preview?_id=";

std::string siteAddress(const SiteConfig& config, SourceId id, std::string_view path) {
    return "http://" + config.host(id) + std::string(path);
}

Text lesouPreview(std::string_view page) {
    Text html = textBetween(page, kLesouLeft, kLesouRight);
    for (std::string_view word : kLesouRemoved) html = replaceWord(html, word, "");
    return html;
}

// The file list is cut before the site-relative picture addresses are made absolute; only the picture
// behind it, which the closing ">" completes, gets the absolute address.
Text h31btPreview(std::string_view page, const SiteConfig& config) {
    const Text files = textBetween(page, kH31btFilesLeft, kH31btFilesRight);
    const Text absolute = replaceWord(page, kH31btHandler, siteAddress(config, SourceId::H31bt, kH31btHandler));
    return files + textBetween(absolute, kH31btPictureLeft, kH31btPictureRight) + ">";
}

Text ciliPreview(std::string_view page) {
    return Text(kCiliTotalSize) + textBetween(page, kCiliTotalSize, kCiliRight);
}

Text btFactoryPreview(std::string_view page, const SiteConfig& config) {
    const Text withoutDomain = replaceWord(page, siteDomain(config.host(SourceId::BtFactory)), "");
    const Text details =
        replaceWord(textBetween(withoutDomain, kBtFactoryDetailLeft, kBtFactoryDetailRight), "</td>", "</td><br />");
    const Text brokenFiles = replaceWord(withoutDomain, kBtFactoryFileCell, "<br />" + std::string(kBtFactoryFileCell));
    return details + "<br /><th>File Name" + textBetween(brokenFiles, kBtFactoryFilesLeft, kBtFactoryFilesRight);
}

Text octopusPreview(std::string_view page, const SiteConfig& config) {
    return replaceWord(textBetween(page, kOctopusLeft, kOctopusRight), kOctopusPreviewLink,
                       siteAddress(config, SourceId::Octopus, kOctopusPreviewLink));
}

}  // namespace

std::optional<SourceId> sourceOfDisplayName(std::string_view gbkName) {
    for (SourceId id : kAllSources)
        if (displayName(id) == gbkName) return id;
    return std::nullopt;
}

std::optional<Text> previewIdentifier(std::string_view rowAddress) {
    std::vector<Text> pieces = splitPieces(rowAddress, kIdentifierDelimiter);
    if (pieces.size() < 2) return std::nullopt;
    return std::move(pieces[1]);
}

std::string siteDomain(std::string_view host) {
    const std::string_view name = host.substr(0, host.find(':'));
    const std::size_t dot = name.find('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

std::optional<std::string> detailAddress(SourceId id, std::string_view rowAddress, const SiteConfig& config) {
    if (id == SourceId::H31bt) {
        const Text hash = textBetween(rowAddress, kIdentifierDelimiter, "&");
        return siteAddress(config, id, std::string(kH31btPath) + hash + std::string(kH31btPathEnd));
    }
    if (id == SourceId::ResourceSea) return std::nullopt;
    const std::optional<Text> identifier = previewIdentifier(rowAddress);
    if (!identifier) return std::nullopt;
    switch (id) {
    case SourceId::Octopus: return siteAddress(config, id, "/ajax/detail?_id=" + *identifier + "&target=new");
    case SourceId::Cili: return siteAddress(config, id, "/show-" + *identifier + ".html");
    case SourceId::Lesou: return siteAddress(config, id, "/Show.php?m=" + *identifier);
    case SourceId::BtFactory: return siteAddress(config, id, "/magnet/detail/hash/" + *identifier);
    default: return std::nullopt;
    }
}

Text buildPreviewHtml(SourceId id, std::string_view detailPageGbk, const SiteConfig& config) {
    switch (id) {
    case SourceId::Octopus: return octopusPreview(detailPageGbk, config);
    case SourceId::H31bt: return h31btPreview(detailPageGbk, config);
    case SourceId::Cili: return ciliPreview(detailPageGbk);
    case SourceId::Lesou: return lesouPreview(detailPageGbk);
    case SourceId::BtFactory: return btFactoryPreview(detailPageGbk, config);
    case SourceId::ResourceSea: return {};
    }
    return {};
}

Text makePreview(SourceId id, std::string_view rowAddress, const SiteConfig& config, const HttpLimits& limits) {
    if (id == SourceId::ResourceSea) return Text(kNoPreviewForSource);
    const std::optional<std::string> address = detailAddress(id, rowAddress, config);
    if (!address) return Text(kNoPreviewIdentifier);
    const Text page = utf8ToGbk(xmlHttpGet(*address, config.proxyOrNone(), limits));
    return buildPreviewHtml(id, page, config);
}

}  // namespace musha
