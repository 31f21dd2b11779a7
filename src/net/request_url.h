// SPDX-License-Identifier: GPL-3.0-or-later
// The address as libcurl is handed it: "http://host[:port]" (or "https://" when the address says so)
// followed by the request target, so that an address without a scheme works and the request line
// carries exactly pathOf(address).
//
//   curlUrlOf("Srv:81/a b?q=\xD6\xD0")  ->  "http://srv:81/a%20b?q=%D6%D0"   (GBK 中 is D6 D0)
//   curlUrlOf("https://Srv/v.txt")     ->  "https://srv/v.txt"
//
// Only bytes that cannot stand on a request line are percent-encoded: the blank, control characters,
// "#" (it would end the target) and bytes of 0x80 or more. Everything else, "%" included, is sent as
// the caller wrote it: callers escape their own query values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace musha {

// `path` with the bytes above percent-encoded (upper-case hex digits).
std::string requestTarget(std::string_view path);

// The URL for libcurl, or nothing when the address has no usable host or port (a host holding anything
// but letters, digits, "-", "." and "_" would be read differently by libcurl, e.g. "user@host").
std::optional<std::string> curlUrlOf(std::string_view address);

}  // namespace musha
