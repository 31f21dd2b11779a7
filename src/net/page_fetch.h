// SPDX-License-Identifier: GPL-3.0-or-later
// The two simple fetches besides WebClient.
//
//   Text page = xmlHttpGet("http://example.invalid/list?q=abc");   // plain GET, body cut at a zero byte
//   plainHttpGet("http://example.invalid/client?v=1#");            // HTTP/1.0 GET, sent without the "#"
//
// A failure gives an empty (or shortened) result; `failure`, when given, receives how the exchange ended
// (transfer_failure.h). Both keep the bounds of
// HttpLimits, follow redirects and share the cookie store as WebClient does, take the address as
// WebClient does (escaped on the request line), and are safe on any number of threads at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/http_limits.h"
#include "net/transfer_failure.h"
#include "text/gbk_text.h"

namespace musha {

// GET of `address` over HTTP/1.1 with no request headers of musha's own: only Host and libcurl's
// "Accept: */*" (no user agent). The body as text, ending before its first zero byte.
Text xmlHttpGet(std::string_view address, const std::optional<std::string>& proxy = std::nullopt,
                const HttpLimits& limits = {}, TransferFailure* failure = nullptr);

// "GET" over HTTP/1.0 with the user agent and "Accept: */*", the address cut before its first "#"; the
// body as received.
Bytes plainHttpGet(std::string_view address, const std::optional<std::string>& proxy = std::nullopt,
                   const HttpLimits& limits = {}, TransferFailure* failure = nullptr);

}  // namespace musha
