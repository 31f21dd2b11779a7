// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/secret_free_address.h"

#include <algorithm>
#include <array>

namespace musha {

namespace {

constexpr std::string_view kMasked = "\xE2\x80\xA6";  // …

// The user info's secret masked: after its ":", or all of it when it has none.
std::string maskedUserInfo(std::string_view userInfo) {
    const std::size_t colon = userInfo.find(':');
    if (colon == std::string_view::npos) return std::string(kMasked);
    return std::string(userInfo.substr(0, colon + 1)) + std::string(kMasked);
}

// "name=value&name=value": each value of a secret's name masked.
std::string maskedFields(std::string_view fields) {
    std::string out;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(fields.find('&', start), fields.size());
        const std::string_view field = fields.substr(start, end - start);
        const std::size_t equals = field.find('=');
        if (equals != std::string_view::npos && namesASecret(field.substr(0, equals))) {
            out.append(field.substr(0, equals + 1));
            out.append(kMasked);
        } else {
            out.append(field);
        }
        if (end == fields.size()) return out;
        out += '&';
        start = end + 1;
    }
}

}  // namespace

bool namesASecret(std::string_view field) {
    std::string lower(field);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    static constexpr std::array<std::string_view, 10> kSecretEndings = {
        "apikey", "api_key", "api-key", "passkey", "token", "secret", "password", "passwd", "auth", "authkey"};
    return std::any_of(kSecretEndings.begin(), kSecretEndings.end(),
                       [&lower](std::string_view ending) { return lower.ends_with(ending); });
}

std::string secretFreeAddress(std::string_view address) {
    // The host part runs from after "scheme://" (or from the start when there is none) to the path.
    // A "://" past the first "/", "?" or "#" is in the path or the query, not after a scheme.
    const std::size_t schemeEnd = address.find("://");
    const bool hasScheme = schemeEnd != std::string_view::npos && schemeEnd < address.find_first_of("/?#");
    const std::size_t hostStart = hasScheme ? schemeEnd + 3 : 0;
    const std::size_t hostEnd = std::min(address.find_first_of("/?#", hostStart), address.size());
    const std::size_t at = address.substr(hostStart, hostEnd - hostStart).rfind('@');
    std::string out(address.substr(0, hostStart));
    if (at != std::string_view::npos) {
        out += maskedUserInfo(address.substr(hostStart, at));
        out += address.substr(hostStart + at, hostEnd - hostStart - at);
    } else {
        out += address.substr(hostStart, hostEnd - hostStart);
    }
    // The path as written; the query's and the fragment's fields each looked at.
    std::string_view rest = address.substr(hostEnd);
    for (const char mark : {'?', '#'}) {
        const std::size_t place = rest.find(mark);
        if (place == std::string_view::npos) continue;
        const std::size_t end = mark == '?' ? std::min(rest.find('#', place), rest.size()) : rest.size();
        out += rest.substr(0, place + 1);
        out += maskedFields(rest.substr(place + 1, end - place - 1));
        rest.remove_prefix(end);
    }
    out += rest;
    return out;
}

std::string secretFreeFields(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // A field starts at the beginning, after "?" or after "&"; its name runs up to "=".
        const std::size_t end = std::min(text.find('&', i), text.size());
        const std::string_view field = text.substr(i, end - i);
        const std::size_t query = field.find('?');
        const std::size_t nameStart = query == std::string_view::npos ? 0 : query + 1;
        const std::size_t equals = field.find('=', nameStart);
        if (equals != std::string_view::npos && namesASecret(field.substr(nameStart, equals - nameStart))) {
            out.append(field.substr(0, equals + 1));
            out += "\xE2\x80\xA6";  // …
        } else {
            out.append(field);
        }
        if (end < text.size()) out += '&';
        i = end + 1;
    }
    return out;
}

}  // namespace musha
