// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference_client.h"

#include <httplib.h>

#include "text/encoding.h"
#include "text/keyword_escape.h"
#include "text/regex_matcher.h"
#include "text/text_helpers.h"

namespace musha::sim::testing {

namespace {

// Sites whose pattern captures only a bare hash get this prefix to form their link.
constexpr std::string_view kMagnet = "magnet:?xt=urn:btih:";

// One text replacement, applied to the whole page before the pattern is matched.
struct CleanUp {
    std::string_view words;  // UTF-8; split at blanks by replaceWords
    std::string_view replacement;
};

// The steps run in list order; sites not listed get none. Lesou's last step turns each detail path
// into "-", so its pattern's "-(.*?)" captures only the hash.
std::vector<CleanUp> cleanUpList(sim::Site id) {
    switch (id) {
    case sim::Site::Lesou: return {{"<font color=\"red\">", ""}, {"</font>", ""}, {"Show.php?m=", "-"}};
    case sim::Site::H31bt: return {{"[", "."}, {"</font>", ""}, {"<font color=\"red\">", ""}};
    case sim::Site::Cili: return {{"</span>", ""}, {"<span class=\"keyword\">", ""}};
    case sim::Site::Octopus: return {{"\\", ""}, {"资源", ""}};
    default: return {};
    }
}

// The BtFactory and ResourceSea patterns embed the host, so rows are read only from pages that
// link to the host they were fetched from.
std::string pattern(sim::Site id, std::string_view host) {
    const std::string h(host);
    switch (id) {
    case sim::Site::Lesou: return "<h2><a href=\"-(.*?)\" target=\"_blank\">(.*?)</a></h2>";
    case sim::Site::H31bt:
        // H31bt's match has four groups: group 3 is the title and group 4 the link.
        return "<a href=\"(.*?)\" target=\"_blank\" title=\"(.*?)\"><B>(.*?)</B></a></div>"
               "<div class=\"DivRight\">.<a href=\"(.*?)\" alt=";
    case sim::Site::Cili: return "<a href=\"show-(.*?).html\" target=\"_blank\">\r\n\t(.*?)</a>";
    case sim::Site::BtFactory:
        return "<tr><td><a href=\"http://" + h + "/magnet/detail/hash/(.*?)\" title=\"(.*?)\" target=\"_blank\">";
    case sim::Site::ResourceSea:
        return "<a href=\"http://" + h +
               "/seed/(.*?)\" class=\"question-hyperlink\" title=\"(.*?)\" target=\"_blank\">(.*?)</a></h3>"
               "<div class=\"started\"><span title=\"(.*?)\" class=\"relativetime\">(.*?)</span>"
               "<span class=\"reputation-score\" title=\"(.*?)\">(.*?)</span>";
    case sim::Site::Octopus: return "_blank\" data-id=\"(.*?)\" data-title=\"(.*?)\">";
    }
    return "";
}

// The collation's size cut: the text after the first left marker, then the first `consumed` replaced by
// one blank so that the next row finds the next field.
std::string cutSize(Text& page, std::string_view left, std::string_view right, std::string_view consumed) {
    // The size is always searched from offset 0, so the replace below is what moves on to the next
    // row. If `consumed` is absent, the page stays as it is and every row gets the same size.
    const Text size = textBetween(page, left, right, 0);
    const std::size_t at = findGbk(page, consumed, 0);
    if (at != npos) page.replace(at, consumed.size(), " ");
    return gbkAsUtf8(size);
}

// A request that failed gives an empty Fetched, so callers test the status rather than the result.
Fetched toFetched(const httplib::Result& result) {
    if (!result) return {};
    return {result->status, result->body};
}

httplib::Client client(const std::string& host) {
    httplib::Client c("http://" + host);
    // The read timeout is 30 s, so a hung site fails the fetch instead of the whole run.
    c.set_url_encode(false);  // the targets are written exactly as musha writes them
    c.set_read_timeout(std::chrono::seconds(30));
    return c;
}

}  // namespace

Fetched fetchTarget(const std::string& host, const std::string& target) {
    return toFetched(client(host).Get(target));
}

Fetched fetchSearchPage(const SiteSimulator& sites, sim::Site id, std::string_view keywordUtf8, int page) {
    // The keyword is converted to GBK and then escaped. The ResourceSea form body below uses `k`
    // as it stands, which is why its recorded body keeps a raw blank.
    const std::string k = escapeKeyword(utf8ToGbk(keywordUtf8));
    const std::string onLine = replaceWord(k, " ", "%20");  // a raw blank cannot stand in a request line
    const std::string n = std::to_string(page);
    const std::string host = sites.host(id);
    switch (id) {
    case sim::Site::Octopus: return fetchTarget(host, "/ajax/search_next?s=" + onLine + "&p=" + n);
    case sim::Site::H31bt: return fetchTarget(host, "/bt.aspx?page=" + n + "&key=" + onLine);
    case sim::Site::Cili: return fetchTarget(host, "/search.php?act=result&keyword=" + onLine);
    case sim::Site::Lesou: return fetchTarget(host, "/search.php?wd=" + onLine + "&p=" + n);
    case sim::Site::BtFactory: return fetchTarget(host, "/search/" + onLine + "/currentPage/" + n);
    case sim::Site::ResourceSea:
        return toFetched(client(host).Post("/gougou/", "q=" + k, "application/x-www-form-urlencoded"));
    }
    return {};
}

std::vector<SimHit> readRows(sim::Site id, std::string_view host, std::string_view body) {
    // Octopus answers JSON, which is cut at the first zero byte and unescaped. The other pages are
    // converted to GBK. The clean-up words are converted too, so all matching runs on GBK text.
    Text page = id == sim::Site::Octopus ? unescapeJson(untilZero(body)) : utf8ToGbk(body);
    for (const CleanUp& step : cleanUpList(id)) {
        page = replaceWords(page, utf8ToGbk(step.words), utf8ToGbk(step.replacement));
    }
    // A page left empty by clean-up gives no rows without running the matcher.
    if (page.empty()) return {};
    RegexMatcher matcher;
    matcher.search(pattern(id, host), page);
    // group(i, g) is capture g of match i, converted back to UTF-8. Matches are numbered from 1.
    const auto group = [&](int i, int g) { return gbkAsUtf8(matcher.groupText(i, g)); };

    std::vector<SimHit> rows;
    const Text sizeLeftLesou = utf8ToGbk("文件大小：");
    for (int i = 1; i <= matcher.matchCount(); ++i) {
        SimHit row;
        // This placeholder stays as the size for sites whose markup gives none: Cili, BtFactory
        // and H31bt.
        row.size = "未知";
        switch (id) {
        case sim::Site::Octopus:
            // The Octopus size is cut first; the case then falls through to share the hash, title
            // and link assignment.
            row.size = cutSize(page, "text-align: right;\">n", "n</td>", "text-align: right");
            [[fallthrough]];
        case sim::Site::Cili:
        case sim::Site::BtFactory:
            row.title = group(i, 2);
            row.hash = group(i, 1);
            row.link = std::string(kMagnet) + row.hash;
            break;
        case sim::Site::Lesou:
            row.title = group(i, 2);
            // Lesou uses the same marker as both left edge and consumed text, so each row uses up
            // one marker. For example, row 1 reads the first size, then that marker becomes a
            // blank, and row 2 finds the second.
            row.size = cutSize(page, sizeLeftLesou, "&", sizeLeftLesou);
            row.hash = group(i, 1);
            row.link = std::string(kMagnet) + row.hash;
            break;
        case sim::Site::H31bt:
            row.title = group(i, 3);
            row.link = group(i, 4);
            // H31bt's hash is the text of its link between "btih:" and the next "&".
            row.hash = gbkAsUtf8(textBetween(utf8ToGbk(row.link), "btih:", "&", 0));
            break;
        case sim::Site::ResourceSea:
            row.title = group(i, 2);
            row.size = group(i, 7);
            row.hash = group(i, 1);
            // ResourceSea's captured value is used as the link as it stands, with no magnet
            // prefix.
            row.link = row.hash;
            break;
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace musha::sim::testing
