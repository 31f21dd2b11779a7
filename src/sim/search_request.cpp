// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/search_request.h"

#include "sim/escaping.h"
#include "text/encoding.h"
#include "text/text_validity.h"

namespace musha::sim {

namespace {

// ASCII characters a correct client always escapes, "%" aside (it starts the escapes themselves).
constexpr std::string_view kAlwaysEscaped = "`~!@#$^&*()-_=+[{]};:'\\|,<.>/?\"\r\n\t";

std::optional<std::string> decodeKeyword(std::string_view raw, bool blankAllowed) {
    for (char c : raw) {
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
        if (kAlwaysEscaped.find(c) != std::string_view::npos) return std::nullopt;
        if (c == ' ' && !blankAllowed) return std::nullopt;
    }
    return percentDecode(raw);
}

// A page number as a client writes it: decimal digits, no sign, no leading zero.
std::optional<int> decodePage(std::string_view raw) {
    if (raw.empty() || raw.size() > 9) return std::nullopt;
    if (raw.size() > 1 && raw.front() == '0') return std::nullopt;
    int page = 0;
    for (char c : raw) {
        if (c < '0' || c > '9') return std::nullopt;
        page = page * 10 + (c - '0');
    }
    return page;
}

bool consumePrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

std::optional<SearchQuery> makeQuery(std::string_view rawKeyword, std::string_view rawPage,
                                     bool blankAllowed = false) {
    auto keyword = decodeKeyword(rawKeyword, blankAllowed);
    auto page = rawPage.empty() ? std::optional<int>(1) : decodePage(rawPage);
    if (!keyword || !page) return std::nullopt;
    return SearchQuery{std::move(*keyword), *page};
}

// "prefix K separator N": the keyword never holds a raw separator, whose first character is punctuation.
std::optional<SearchQuery> keywordThenPage(std::string_view target, std::string_view prefix,
                                           std::string_view separator) {
    if (!consumePrefix(target, prefix)) return std::nullopt;
    const std::size_t at = target.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view page = target.substr(at + separator.size());
    if (page.empty()) return std::nullopt;
    return makeQuery(target.substr(0, at), page);
}

// The seventh site's GBK search, "/gbk/find?q=K&page=N": K holds the keyword's GBK bytes, each byte of
// 0x80 or more and each punctuation character as %XX, a blank as "+". Bytes that are no GBK text are no
// search, so a client that sends UTF-8 or a raw blank finds nothing (or another keyword's hits).
std::optional<SearchQuery> gbkKeywordThenPage(std::string_view target) {
    if (!consumePrefix(target, "/gbk/find?q=")) return std::nullopt;
    const std::size_t at = target.find("&page=");
    if (at == std::string_view::npos) return std::nullopt;
    std::string raw(target.substr(0, at));
    for (char& c : raw) {
        if (c == '+') {
            c = ' ';
        } else if (c == ' ' || static_cast<unsigned char>(c) >= 0x80 || kAlwaysEscaped.find(c) != std::string_view::npos) {
            return std::nullopt;
        }
    }
    const std::optional<std::string> bytes = percentDecode(raw);
    const std::optional<int> page = decodePage(target.substr(at + 6));
    if (!bytes || !page || firstInvalidGbk(*bytes) != std::string_view::npos) return std::nullopt;
    return SearchQuery{gbkAsUtf8(*bytes), *page};
}

}  // namespace

std::optional<SearchQuery> parseKeywordPageRequest(std::string_view target, std::string_view prefix) {
    return keywordThenPage(target, prefix, "&page=");
}

std::optional<SearchQuery> parseSearchRequest(Site id, std::string_view method, std::string_view target,
                                              std::string_view body) {
    if (id == Site::ResourceSea) {
        if (method != "POST" || target != "/gougou/" || !consumePrefix(body, "q=")) return std::nullopt;
        return makeQuery(body, "", true);
    }
    if (method != "GET") return std::nullopt;
    switch (id) {
    case Site::Octopus:
        return keywordThenPage(target, "/ajax/search_next?s=", "&p=");
    case Site::Lesou:
        return keywordThenPage(target, "/search.php?wd=", "&p=");
    case Site::BtFactory:
        return keywordThenPage(target, "/search/", "/currentPage/");
    case Site::H31bt: {
        if (!consumePrefix(target, "/bt.aspx?page=")) return std::nullopt;
        const std::size_t at = target.find("&key=");
        if (at == std::string_view::npos || at == 0) return std::nullopt;
        return makeQuery(target.substr(at + 5), target.substr(0, at));
    }
    case Site::Cili:
        if (!consumePrefix(target, "/search.php?act=result&keyword=")) return std::nullopt;
        return makeQuery(target, "");
    default:
        if (id == kAddedSite) {
            if (target.starts_with("/gbk/")) return gbkKeywordThenPage(target);
            return keywordThenPage(target, "/find?q=", "&page=");
        }
        return std::nullopt;
    }
}

}  // namespace musha::sim
