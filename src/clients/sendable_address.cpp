// SPDX-License-Identifier: GPL-3.0-or-later
#include "clients/sendable_address.h"

#include <algorithm>
#include <cctype>

namespace musha {

namespace {

// prefix must already be lower-case, since only text is lowered; an upper-case prefix never
// matches.
bool startsWithAnyCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The space, every byte below it and DEL count; bytes of 0x80 and more pass.
bool isControlOrBlank(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
}

// "http://" or "https://" followed by at least one character of a host.
bool isWebLink(std::string_view address) {
    for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (!startsWithAnyCase(address, scheme)) continue;
        const std::string_view rest = address.substr(scheme.size());
        return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
    }
    return false;
}

}  // namespace

// The checks run in order (empty, too long, blank or control byte, scheme), and the first problem
// found is returned, in words that follow "the address".
std::optional<std::string> sendableAddressProblem(std::string_view address) {
    if (address.empty()) return "is empty";
    if (address.size() > kMaxSentAddressBytes)
        return "is longer than " + std::to_string(kMaxSentAddressBytes) + " bytes";
    if (std::any_of(address.begin(), address.end(), isControlOrBlank))
        return "holds a blank or a control character";
    if (startsWithAnyCase(address, "magnet:?") || isWebLink(address)) return std::nullopt;
    return "is no magnet: or http(s):// address";
}

bool isSendableMagnet(std::string_view address) {
    // The "magnet:?" prefix alone is not enough; the whole address must also pass the general
    // checks.
    return startsWithAnyCase(address, "magnet:?") && !sendableAddressProblem(address);
}

// Works on a lowered copy, so "XT=URN:BTIH:" is found too and the hash comes back in lower case.
std::optional<std::string> magnetInfoHash(std::string_view address) {
    if (!startsWithAnyCase(address, "magnet:?")) return std::nullopt;
    std::string lower(address);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::string_view kTopic = "xt=urn:btih:";
    for (std::size_t at = lower.find(kTopic); at != std::string::npos; at = lower.find(kTopic, at + 1)) {
        // A match counts only at the start of a parameter, after "?" or "&". In
        // "magnet:?dn=xt=urn:btih:…" the match follows "=" and is skipped.
        if (at > 0 && lower[at - 1] != '?' && lower[at - 1] != '&') continue;
        const std::size_t start = at + kTopic.size();
        // The value runs to the next "&" or to the end.
        const std::size_t end = std::min(lower.find('&', start), lower.size());
        const std::string hash = lower.substr(start, end - start);
        // Only a 40-digit hex hash is returned. Any other length, such as a 32-character base32
        // hash, is passed over, and the search goes on to a later xt.
        if (hash.size() == 40 && std::all_of(hash.begin(), hash.end(), [](unsigned char c) { return std::isxdigit(c); }))
            return hash;
    }
    return std::nullopt;
}

}  // namespace musha
