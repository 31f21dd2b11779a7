// SPDX-License-Identifier: GPL-3.0-or-later
// One HTTP exchange over libcurl: the engine under WebClient, xmlHttpGet and plainHttpGet.
//
//   Exchange exchange{.url = "http://srv:80/a", .userAgent = std::string(kUserAgent)};
//   Bytes body = performExchange(exchange, HttpLimits{}, nullptr);
//
// One easy handle per call, a fresh connection that is closed at the end, the process-wide cookie store,
// redirects followed (at most 10, http and https only), and the bounds of HttpLimits:
// - connect: libcurl's connect time-out;
// - stall: the time since the last byte (a header line, a body chunk, request bytes sent) is checked in
//   the progress callback, which libcurl runs at least once a second, and counts from the moment the
//   connection stands;
// - total: libcurl's overall time-out, redirects included;
// - size: the body is kept up to maxBodyBytes, then reading stops;
// - stop: a stop request of HttpLimits::stop (from any thread) shuts the exchange's sockets down, which
//   ends the transfer at once; one made before the call starts means no connection at all;
// - secret: with HttpLimits::addressHoldsSecret, a redirect to another origin ends the exchange before
//   its request is written (RedirectRefused).
// Whatever ends the exchange, the body read so far is the result; `failure`, when given, receives how it
// ended (TransferFailureKind::None when it ran to its end).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/http_limits.h"
#include "net/transfer_failure.h"
#include "text/gbk_text.h"

namespace musha {

struct Exchange {
    std::string url;                          // as curlUrlOf gives it
    std::string method = "GET";               // "GET", or "POST" in any letter case, sent as written
    std::optional<std::string_view> body;     // sent with POST only, with libcurl's form headers
    bool http10 = false;                      // HTTP/1.0 instead of HTTP/1.1 on the request line
    std::string userAgent;                    // empty: no User-Agent line
    std::vector<std::string> headerLines;     // libcurl header list entries (see curlHeaderLines)
    std::optional<std::string> proxy;         // "host:port" of an HTTP proxy; none or empty: direct
    // The process-wide cookie store keeps and sends cookies; false: none but a Cookie line of headerLines
    // (a download client's session, which the caller holds itself and no other call should send).
    bool cookieStore = true;
};

// The body of the final response. `responseHeaders`, when given, receives the status and header lines of
// the final response (the one whose body is returned), each ending in CR LF, without the blank line
// that ends the block.
Bytes performExchange(const Exchange& exchange, const HttpLimits& limits, std::string* responseHeaders,
                      TransferFailure* failure = nullptr);

}  // namespace musha
