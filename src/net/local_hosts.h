// SPDX-License-Identifier: GPL-3.0-or-later
// Hosts of this machine and of its local network, which a page from the web must never make musha reach
// (the preview's pictures): a picture address is a request that the page's author chooses.
//
//   isLocalNetworkHost("127.0.0.1");        // true, and so for "0x7f.1", "2130706433", "[::1]", "localhost"
//   isLocalNetworkHost("192.168.1.1");      // true: a private network
//   isLocalNetworkHost("img.example.org");  // false
//
// Local: the IPv4 ranges of this host and of private, shared, link-local, benchmark, multicast and
// reserved use (0/8, 10/8, 100.64/10, 127/8, 169.254/16, 172.16/12, 192.0.0/24, 192.168/16, 198.18/15,
// 224/3), written in any form an address parser takes (decimal, octal, hexadecimal, short); IPv6's
// unspecified, loopback, link-local, site-local, unique local and multicast addresses, and IPv4 addresses
// mapped or embedded into IPv6; names "localhost" and under ".localhost", ".local", ".localdomain",
// ".internal", ".lan", ".home.arpa", and names of one label (a resolver completes them in the local
// domain). A name that a DNS server resolves to a local address cannot be told here.
#pragma once

#include <string_view>

namespace musha {

// `host` as an address names it: a name or an IP address, an IPv6 one with or without brackets, a
// trailing dot allowed; letter case ignored. An empty host counts as local.
bool isLocalNetworkHost(std::string_view host);

}  // namespace musha
