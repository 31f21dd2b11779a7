// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/address_rules.h"

#include <algorithm>
#include <charconv>

#include "net/secret_free_address.h"
#include "text/byte_search.h"

namespace musha {

namespace {

// True when the path part may start here: at the end, or with "/", "?" or "#".
bool startsPath(std::string_view rest) { return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#'; }

std::string startsWithList(std::initializer_list<std::string_view> places) {
    std::string list;
    for (std::string_view place : places) list += "{" + std::string(place) + "}, ";
    return list + "http:// or https://";
}

}  // namespace

// Leading places are tried in their listed order, and the first one the address starts with
// decides the answer. Only an address that starts with none of them goes on to the scheme and host
// checks.
std::optional<std::string> addressProblem(std::string_view address, std::initializer_list<std::string_view> leadingPlaces) {
    for (std::string_view place : leadingPlaces) {
        const std::string written = "{" + std::string(place) + "}";
        if (!address.starts_with(written)) continue;
        // "{site}" alone or "{site}/s" passes, while "{site}x" fails, so nothing can be glued onto
        // the configured host.
        if (startsPath(address.substr(written.size()))) return std::nullopt;
        return "must go on with /, ? or # after " + written;
    }
    std::string_view rest;
    std::string_view scheme;
    if (startsWithIgnoringAsciiCase(address, "http://")) {
        scheme = address.substr(0, 7);
    } else if (startsWithIgnoringAsciiCase(address, "https://")) {
        scheme = address.substr(0, 8);
    } else {
        return "must start with " + startsWithList(leadingPlaces);
    }
    rest = address.substr(scheme.size());
    const std::string_view authority = rest.substr(0, std::min(rest.size(), rest.find_first_of("/?#")));
    // The literal "{host}" stands for a whole host. "{host}:8080" is refused, because the braces
    // are no label characters.
    if (authority != "{host}" && !isPlainHost(authority))
        return "has no valid host[:port] after " + std::string(scheme);
    return std::nullopt;
}

std::optional<std::string_view> withoutHttpsScheme(std::string_view host) {
    if (!startsWithIgnoringAsciiCase(host, "https://")) return std::nullopt;
    return host.substr(8);
}

std::optional<std::string> siteHostProblem(std::string_view written) {
    if (isPlainHost(withoutHttpsScheme(written).value_or(written))) return std::nullopt;
    return "\"" + secretFreeAddress(written) + "\" is not a plain host[:port] or https://host[:port]";
}

namespace {

bool isLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Checks the total length (1 to 253), then each dot-separated label (1 to 63 characters, no hyphen
// at either end). An empty label rejects "a..b" and a leading or trailing dot. An IPv4 address
// passes as labels of digits.
bool isHostName(std::string_view name) {
    if (name.empty() || name.size() > 253) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = name.find('.', start);
        const std::string_view label = name.substr(start, dot == std::string_view::npos ? name.npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!isLabelChar(c)) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

// Five characters at most are tried before parsing. The end check refuses trailing text ("80a"),
// and the range check refuses 0 and a leading minus sign. "08080" reads as 8080.
bool isPort(std::string_view port) {
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    return error == std::errc{} && end == port.data() + port.size() && value >= 1 && value <= 65535;
}

}  // namespace

bool isPlainHost(std::string_view host) {
    // Only the first colon splits host from port, so "a:1:2" leaves "1:2" as the port, which
    // fails.
    const std::size_t colon = host.find(':');
    if (colon == std::string_view::npos) return isHostName(host);
    return isHostName(host.substr(0, colon)) && isPort(host.substr(colon + 1));
}

}  // namespace musha
