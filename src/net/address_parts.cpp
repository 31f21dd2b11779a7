// SPDX-License-Identifier: GPL-3.0-or-later
// schemeOf, hostOf, portOf and pathOf: the pieces of a request address.
#include <algorithm>

#include "net/web_client.h"
#include "text/byte_search.h"

namespace musha {

namespace {

constexpr std::string_view kHttpPrefix = "http://";
constexpr std::string_view kHttpsPrefix = "https://";

// The address without its optional "http://" or "https://".
std::string_view afterPrefix(std::string_view address) {
    if (startsWithIgnoringAsciiCase(address, kHttpPrefix)) return address.substr(kHttpPrefix.size());
    if (startsWithIgnoringAsciiCase(address, kHttpsPrefix)) return address.substr(kHttpsPrefix.size());
    return address;
}

// "host[:port]": everything before the first "/" behind the prefix.
std::string_view authorityOf(std::string_view address) {
    const std::string_view rest = afterPrefix(address);
    return rest.substr(0, rest.find('/'));
}

}  // namespace

std::string schemeOf(std::string_view address) {
    return startsWithIgnoringAsciiCase(address, kHttpsPrefix) ? "https" : "http";
}

std::string hostOf(std::string_view address) {
    const std::string_view authority = authorityOf(address);
    std::string host(authority.substr(0, authority.find(':')));
    std::transform(host.begin(), host.end(), host.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return host;
}

int portOf(std::string_view address) {
    const int standard = schemeOf(address) == "https" ? 443 : 80;
    const std::string_view authority = authorityOf(address);
    const std::size_t colon = authority.find(':');
    if (colon == std::string_view::npos) return standard;
    // The leading digits after the colon; none written means the default port, as a port of 0 did for the
    // platform's connect call. Anything past 65535 stays out of range so the call fails.
    int port = 0;
    bool anyDigit = false;
    for (const char c : authority.substr(colon + 1)) {
        if (c < '0' || c > '9') break;
        anyDigit = true;
        port = std::min(port * 10 + (c - '0'), 1'000'000);
    }
    return (anyDigit && port != 0) ? port : standard;
}

std::string pathOf(std::string_view address) {
    // The path starts at the first "/" behind the host. Searching for the host text itself could land
    // inside the scheme prefix (a host named "h" or "tp"), so the search starts behind the prefix.
    const std::string_view rest = afterPrefix(address);
    const std::size_t slash = rest.find('/');
    return slash == std::string_view::npos ? std::string("/") : std::string(rest.substr(slash));
}

}  // namespace musha
