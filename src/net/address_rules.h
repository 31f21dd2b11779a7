// SPDX-License-Identifier: GPL-3.0-or-later
// What a source definition may write as an address, and how [sites] names a host with its scheme. An
// address is fetched as written once its places are filled, so it must lead to an http(s) site: it starts
// with {site} (the configured scheme://host[:port]), or with http:// or https:// (any letter case) and a
// host[:port] or {host}, and nothing stands between the host and the path.
//
//   addressProblem("{site}/s?q={keyword}", {"site"});          // nullopt: good
//   addressProblem("file:///etc/passwd", {"site"});            // "must start with {site}, http:// or https://"
//   addressProblem("http://h.test:99999/", {"site"});          // "has no valid host[:port] after http://"
//   withoutHttpsScheme("HTTPS://h.test:8443");                 // "h.test:8443"
//   siteHostProblem("h.test/x");   // "\"h.test/x\" is not a plain host[:port] or https://host[:port]"
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace musha {

// Why `address` is no address a source may fetch, as the words after its quoted text; nullopt when it is
// one. `leadingPlaces` are the places an address may start with instead of a scheme ("site", and
// "placeholder" for the page turn of a source that fetches the configured placeholder).
std::optional<std::string> addressProblem(std::string_view address, std::initializer_list<std::string_view> leadingPlaces);

// True for a plain "host" or "host:port": DNS labels of letters, digits and hyphens separated by dots (or
// an IPv4 address), and a port of 1 to 65535. A host is written into two patterns and into every
// address, so nothing else (scheme, path, blank, user info) is accepted.
bool isPlainHost(std::string_view host);

// `host` without a leading "https://" in any letter case; nullopt when it has none.
std::optional<std::string_view> withoutHttpsScheme(std::string_view host);

// Why `written` cannot stand as a source's host under [sites], as the words after its key: "\"…\" is not a
// plain host[:port] or https://host[:port]", the value quoted with its secrets masked (secret_free_address.h);
// nullopt for a plain host[:port], or one after "https://".
std::optional<std::string> siteHostProblem(std::string_view written);

}  // namespace musha
