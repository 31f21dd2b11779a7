// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/request_url.h"

#include <algorithm>

#include "net/web_client.h"

namespace musha {

namespace {

bool mustEscape(unsigned char c) { return c <= 0x20 || c == 0x7F || c >= 0x80 || c == '#'; }

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

}  // namespace

std::string requestTarget(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string target;
    target.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (mustEscape(byte)) {
            target += '%';
            target += kHex[byte >> 4];
            target += kHex[byte & 0x0F];
        } else {
            target += c;
        }
    }
    return target;
}

std::optional<std::string> curlUrlOf(std::string_view address) {
    const std::string host = hostOf(address);
    const int port = portOf(address);
    if (host.empty() || !std::all_of(host.begin(), host.end(), isHostCharacter)) return std::nullopt;
    if (port < 1 || port > 65535) return std::nullopt;
    const std::string scheme = schemeOf(address);
    const int standardPort = scheme == "https" ? 443 : 80;
    const std::string portPart = port == standardPort ? "" : ":" + std::to_string(port);
    return scheme + "://" + host + portPart + requestTarget(pathOf(address));
}

}  // namespace musha
