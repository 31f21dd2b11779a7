// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/title_markup.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "sim/escaping.h"

namespace musha::sim {

namespace {

using Replacement = std::pair<std::string_view, std::string_view>;

// A clean-up list of the client, split into single words, applied in order.
std::string cleaned(std::string text, std::initializer_list<Replacement> steps) {
    // Each replacement works on the result of the one before, so order matters. For Lesou,
    // removing "<font" first turns "<font color=\"red\">" into " color=\"red\">", and removing
    // that leaves the single blank that shownTitle keeps before the keyword.
    for (const auto& [word, replacement] : steps) text = replaceAll(text, word, replacement);
    return text;
}

// Writes at most three bytes, so it covers code points below 0x10000 only; decodedEscape passes
// 16-bit units and never a surrogate.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// One "\u" escape as the client decodes it: below 255 it stays as written; otherwise its UTF-16 units
// become characters up to the first zero unit or surrogate (which GBK lacks).
std::string decodedEscape(std::string_view escape) {
    std::int32_t value = 0;
    for (char c : escape.substr(2)) {
        int digit = static_cast<signed char>(c);
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'z') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z') digit = c - 'A' + 10;
        // Shifting through unsigned makes a long digit run wrap instead of overflowing a signed
        // integer.
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 4) + digit;
    }
    if (value < 255) return std::string(escape);
    std::string out;
    for (std::uint32_t unit : {static_cast<std::uint32_t>(value) & 0xFFFF, static_cast<std::uint32_t>(value) >> 16}) {
        if (unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF)) break;
        appendUtf8(out, unit);
    }
    return out;
}

// The client's reading of an Octopus answer: "\u" escapes decoded, "\/" turned into "/", then every
// remaining backslash and every "资源" removed.
std::string octopusClientView(std::string_view answer) {
    std::string decoded;
    std::size_t last = 0;
    // Each search resumes after the consumed escape. An escape cut short by the end of the answer
    // is taken as it stands, and `last` still advances by at least two, so the loop ends.
    for (std::size_t at = answer.find("\\u"); at != std::string_view::npos; at = answer.find("\\u", last)) {
        decoded.append(answer.substr(last, at - last));
        const std::string_view escape = answer.substr(at, 6);
        decoded += decodedEscape(escape);
        last = at + escape.size();
    }
    decoded.append(answer.substr(last));
    // The backslashes removed here include those of escapes below 255 that were kept as written.
    return cleaned(replaceAll(decoded, "\\/", "/"), {{"\\", ""}, {"资源", ""}});
}

}  // namespace

// Only the text pieces are escaped; `open` and `close` go in as raw markup.
std::string highlightedTitle(const SiteHit& hit, std::string_view open, std::string_view close) {
    std::string out = htmlEscape(hit.before);
    if (hit.keyword.empty()) {
        out += htmlEscape(hit.after);
        return out;
    }
    out.append(open);
    out += htmlEscape(hit.keyword);
    out.append(close);
    out += htmlEscape(hit.after);
    return out;
}

std::string titleMarkup(Site id, const SiteHit& hit) {
    switch (id) {
    case Site::Lesou:
    case Site::H31bt:
        return highlightedTitle(hit, "<font color=\"red\">", "</font>");
    case Site::Cili:
        return highlightedTitle(hit, "<span class=\"keyword\">", "</span>");
    default:
        // Octopus, BtFactory, ResourceSea and any other site get the whole title escaped, with no
        // highlight.
        return htmlEscape(hit.title());
    }
}

std::string shownTitle(Site id, const SiteHit& hit) {
    const std::string markup = titleMarkup(id, hit);
    switch (id) {
    case Site::Octopus:
        return octopusClientView(jsonEscape(markup));
    case Site::Lesou:
        return cleaned(markup, {{"<font", ""}, {"color=\"red\">", ""}, {"</font>", ""}, {"Show.php?m=", "-"}});
    case Site::H31bt:
        // "[" becomes "." before the tags go, so "[BD]" shows as ".BD]".
        return cleaned(markup, {{"[", "."}, {"</font>", ""}, {"<font", ""}, {"color=\"red\">", ""}});
    case Site::Cili:
        return cleaned(markup, {{"</span>", ""}, {"<span", ""}, {"class=\"keyword\">", ""}});
    default:
        return markup;
    }
}

std::string h31btLink(const SiteHit& hit) {
    // The title is percent-escaped raw, not HTML-escaped as in titleMarkup.
    return "magnet:?xt=urn:btih:" + hit.hash + "&dn=" + percentEscape(hit.title());
}

}  // namespace musha::sim
