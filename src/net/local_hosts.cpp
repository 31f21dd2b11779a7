// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/local_hosts.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace musha {

namespace {

bool isLocalIpv4(std::uint32_t address) {
    struct Range {
        std::uint32_t first;
        int bits;
    };
    static constexpr std::array<Range, 10> kLocal{{{0x00000000, 8},    // this network
                                                   {0x0A000000, 8},    // private
                                                   {0x64400000, 10},   // shared (carrier-grade NAT)
                                                   {0x7F000000, 8},    // loopback
                                                   {0xA9FE0000, 16},   // link-local
                                                   {0xAC100000, 12},   // private
                                                   {0xC0000000, 24},   // protocol assignments
                                                   {0xC0A80000, 16},   // private
                                                   {0xC6120000, 15},   // benchmarking
                                                   {0xE0000000, 3}}};  // multicast, reserved, broadcast
    return std::any_of(kLocal.begin(), kLocal.end(), [address](const Range& range) {
        const std::uint32_t mask = ~std::uint32_t{0} << (32 - range.bits);
        return (address & mask) == range.first;
    });
}

bool isLocalIpv6(const in6_addr& address) {
    const std::uint8_t* b = address.s6_addr;
    const bool zeroes80 = std::all_of(b, b + 10, [](std::uint8_t x) { return x == 0; });
    const auto embeddedIpv4 = [b] {
        return static_cast<std::uint32_t>(b[12]) << 24 | static_cast<std::uint32_t>(b[13]) << 16 |
               static_cast<std::uint32_t>(b[14]) << 8 | b[15];
    };
    if (zeroes80 && ((b[10] == 0xFF && b[11] == 0xFF) || (b[10] == 0 && b[11] == 0)))
        return isLocalIpv4(embeddedIpv4());  // mapped (::ffff:a.b.c.d) or compatible (::a.b.c.d; :: and ::1 too)
    const bool nat64 = b[0] == 0x00 && b[1] == 0x64 && b[2] == 0xFF && b[3] == 0x9B &&
                       std::all_of(b + 4, b + 12, [](std::uint8_t x) { return x == 0; });
    if (nat64) return isLocalIpv4(embeddedIpv4());
    return (b[0] & 0xFE) == 0xFC                   // unique local
           || (b[0] == 0xFE && (b[1] & 0x80) == 0x80)  // link-local and site-local
           || b[0] == 0xFF;                        // multicast
}

bool endsWith(std::string_view name, std::string_view suffix) {
    return name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

}  // namespace

bool isLocalNetworkHost(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (!host.empty() && host.back() == '.') host.remove_suffix(1);
    if (host.empty() || host.size() > 253) return true;
    std::string name(host);
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (name.find(':') != std::string::npos) {
        in6_addr address{};
        // An IPv6 address with a zone ("fe80::1%eth0") is link-local whatever it holds.
        return name.find('%') != std::string::npos || inet_pton(AF_INET6, name.c_str(), &address) != 1 ||
               isLocalIpv6(address);
    }
    in_addr ipv4{};
    if (inet_aton(name.c_str(), &ipv4) != 0) return isLocalIpv4(ntohl(ipv4.s_addr));
    if (name.find('.') == std::string::npos) return true;  // one label: completed in the local domain
    for (const std::string_view suffix : {".localhost", ".local", ".localdomain", ".internal", ".lan", ".home.arpa"})
        if (endsWith(name, suffix)) return true;
    return false;
}

}  // namespace musha
