// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/item_request.h"

#include <algorithm>

namespace musha::sim {

namespace {

// Either letter case passes here; every caller then lowers the digits, so a query's hash comes out
// in lower case.
bool isHash(std::string_view text) {
    return text.size() == 40 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

// Accepts 1 to 64 ASCII letters, digits, "-" or "_". Since "&" is refused, an H31bt address with a
// further parameter after the name is refused too.
bool isName(std::string_view text) {
    return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                      c == '_';
           });
}

// Accepts 1 to 20 decimal digits; the seed stays a string and is never converted to a number here.
bool isSeed(std::string_view text) {
    return !text.empty() && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Only ASCII A-Z change; every other byte is copied as it is.
std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The hash of "prefix H suffix", when the target is exactly that.
std::optional<std::string> hashBetween(std::string_view target, std::string_view prefix, std::string_view suffix) {
    if (!target.starts_with(prefix) || !target.ends_with(suffix)) return std::nullopt;
    // A target shorter than prefix and suffix together could pass both tests with the two
    // overlapping; this keeps the length computed below from wrapping around.
    if (target.size() < prefix.size() + suffix.size()) return std::nullopt;
    // With the empty suffix of Lesou and BtFactory, the whole rest of the target is the candidate,
    // so "/Show.php?m=H&x=1" fails isHash on its length.
    const std::string_view hash = target.substr(prefix.size(), target.size() - prefix.size() - suffix.size());
    if (!isHash(hash)) return std::nullopt;
    return lowerCase(hash);
}

std::optional<DetailQuery> h31btDetail(std::string_view target) {
    constexpr std::string_view kPrefix = "/btshow.aspx?id=1&typeid=1011&tableid=31&hash=";
    constexpr std::string_view kMiddle = "&l=0&name=";
    if (!target.starts_with(kPrefix)) return std::nullopt;
    target.remove_prefix(kPrefix.size());
    // The hash ends at the first "&l=0&name="; the name is whatever follows, kept in its own
    // letter case while the hash is lowered.
    const std::size_t at = target.find(kMiddle);
    if (at == std::string_view::npos || !isHash(target.substr(0, at))) return std::nullopt;
    const std::string_view name = target.substr(at + kMiddle.size());
    if (!isName(name)) return std::nullopt;
    return DetailQuery{lowerCase(target.substr(0, at)), std::string(name)};
}

std::optional<DetailQuery> withoutName(std::optional<std::string> hash) {
    if (!hash) return std::nullopt;
    return DetailQuery{std::move(*hash), ""};
}

}  // namespace

std::optional<DetailQuery> parseDetailRequest(Site id, std::string_view method, std::string_view target) {
    if (method != "GET") return std::nullopt;
    switch (id) {
    case Site::Octopus: return withoutName(hashBetween(target, "/ajax/detail?_id=", "&target=new"));
    case Site::H31bt: return h31btDetail(target);
    case Site::Cili: return withoutName(hashBetween(target, "/show-", ".html"));
    case Site::Lesou: return withoutName(hashBetween(target, "/Show.php?m=", ""));
    case Site::BtFactory: return withoutName(hashBetween(target, "/magnet/detail/hash/", ""));
    // ResourceSea has no detail page: its items go through the download form.
    case Site::ResourceSea: return std::nullopt;
    }
    // Reached only by a value outside the listed enumerators.
    return std::nullopt;
}

bool isPictureRequest(Site id, std::string_view method, std::string_view target) {
    if (method != "GET") return false;
    // Only the start of the path is checked; whatever follows the prefix is accepted.
    if (id == Site::Octopus) return target.starts_with("/preview?_id=");
    if (id == Site::H31bt) return target.starts_with("/Handler/");
    return false;
}

std::optional<std::string> parseDownloadRequest(std::string_view method, std::string_view target,
                                                std::string_view body) {
    constexpr std::string_view kPrefix = "id=";
    constexpr std::string_view kSuffix = "&access=2";
    if (method != "POST" || target != "/download/") return std::nullopt;
    // The body must be exactly "id=S&access=2": "id=12345678&access=2" yields "12345678", while
    // "id=12&x=1&access=2" passes the suffix test but fails isSeed.
    if (!body.starts_with(kPrefix) || !body.ends_with(kSuffix) || body.size() < kPrefix.size() + kSuffix.size())
        return std::nullopt;
    const std::string_view seed = body.substr(kPrefix.size(), body.size() - kPrefix.size() - kSuffix.size());
    if (!isSeed(seed)) return std::nullopt;
    return std::string(seed);
}

}  // namespace musha::sim
