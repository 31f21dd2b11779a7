// hostOf, portOf and pathOf: the three pieces of a request address.
#include <algorithm>
#include <cctype>

#include "net/web_client.h"

namespace musha {

namespace {

constexpr std::string_view kHttpPrefix = "http://";

bool hasHttpPrefix(std::string_view address) {
    if (address.size() < kHttpPrefix.size()) return false;
    return std::equal(kHttpPrefix.begin(), kHttpPrefix.end(), address.begin(),
                      [](char want, char got) { return want == std::tolower(static_cast<unsigned char>(got)); });
}

// The address without its optional "http://".
std::string_view afterPrefix(std::string_view address) {
    return hasHttpPrefix(address) ? address.substr(kHttpPrefix.size()) : address;
}

// "host[:port]": everything before the first "/" behind the prefix.
std::string_view authorityOf(std::string_view address) {
    const std::string_view rest = afterPrefix(address);
    return rest.substr(0, rest.find('/'));
}

}  // namespace

std::string hostOf(std::string_view address) {
    const std::string_view authority = authorityOf(address);
    std::string host(authority.substr(0, authority.find(':')));
    std::transform(host.begin(), host.end(), host.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return host;
}

int portOf(std::string_view address) {
    const std::string_view authority = authorityOf(address);
    const std::size_t colon = authority.find(':');
    if (colon == std::string_view::npos) return 80;
    // The leading digits after the colon; none written means the default port, as a port of 0 did for the
    // platform's connect call. Anything past 65535 stays out of range so the call fails.
    int port = 0;
    bool anyDigit = false;
    for (const char c : authority.substr(colon + 1)) {
        if (c < '0' || c > '9') break;
        anyDigit = true;
        port = std::min(port * 10 + (c - '0'), 1'000'000);
    }
    return (anyDigit && port != 0) ? port : 80;
}

std::string pathOf(std::string_view address) {
    // The path starts at the first "/" behind the host. Searching for the host text itself could land
    // inside the "http://" prefix (a host named "h" or "tp"), so the search starts behind the prefix.
    const std::string_view rest = afterPrefix(address);
    const std::size_t slash = rest.find('/');
    return slash == std::string_view::npos ? std::string("/") : std::string(rest.substr(slash));
}

}  // namespace musha
