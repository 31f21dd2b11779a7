// SPDX-License-Identifier: GPL-3.0-or-later
// WebClient: one HTTP exchange per call, with musha's own request line and header block.
//
//   WebClient web;
//   Bytes page = web.fetchBytes("http://example.invalid/search?q=abc");
//   Bytes reply = web.fetchBytes("http://example.invalid/gougou/", "POST", std::nullopt, "", "q=abc");
//
// The request: the method as the caller wrote it when it is "POST" in any letter case, else "GET"; the
// path of pathOf(address); HTTP/1.1; the user agent "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
// the header block = the caller's lines, then Accept, Referer (the whole address, or the address without
// its query when HttpLimits::addressHoldsSecret says the query holds a key) and Accept-Language, each
// unless the block already has it, then the form headers of a POST with a body ("Content-Length",
// then "Content-Type: application/x-www-form-urlencoded"). No caching, no Accept-Encoding, no Expect.
// A GET never carries a body. On the request line a blank, control characters, "#" and bytes of 0x80 or
// more are percent-encoded; the Referer line and the body keep the caller's text.
//
// Redirects are followed (http and https only, at most 10; to the same host[:port] only for an address
// that holds a secret). A POST written "POST" becomes a GET after a 301, 302 or 303, as in a browser;
// written in any other letter case it stays a POST with its body.
// Cookies are kept in one in-memory store shared by every call of the process.
//
// Every failure (no connection, a time-out, a reset, a body past the cap) ends in an empty or shortened
// result; `failure`, when given, receives how the exchange ended and the final HTTP status
// (transfer_failure.h); the status never changes the result. Calls are independent and may run on any number of threads
// at once; each blocks its thread until the exchange ends or a limit of HttpLimits is reached.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/http_limits.h"
#include "net/transfer_failure.h"
#include "text/gbk_text.h"

namespace musha {

class WebClient {
public:
    explicit WebClient(HttpLimits limits = {});

    // The body taken as text, ending before its first zero byte.
    Text fetchText(std::string_view address, std::string_view method = "GET",
                   const std::optional<std::string>& proxy = std::nullopt, std::string_view extraHeaders = "",
                   std::string_view body = "", std::string* responseHeaders = nullptr,
                   TransferFailure* failure = nullptr) const;

    // The body exactly as received. `proxy` is "host:port" of an HTTP proxy (an empty one means a direct
    // connection); `responseHeaders`, when given, receives the raw status and header lines of the final
    // response (after any redirect), each ending in CR LF, without the blank line that ends them.
    Bytes fetchBytes(std::string_view address, std::string_view method = "GET",
                     const std::optional<std::string>& proxy = std::nullopt, std::string_view extraHeaders = "",
                     std::string_view body = "", std::string* responseHeaders = nullptr,
                     TransferFailure* failure = nullptr) const;

private:
    HttpLimits limits_;
};

// Parts of an address such as "http://Srv:81/a/b?x=1" (the "http://" is optional; "https://" is also
// understood): scheme "http" ("https" only when the address says so), host "srv" (lower case), port 81
// (80, or 443 for https, when none is written, also for "srv:/a"), path "/a/b?x=1" (from the first "/"
// behind the host; "/" when there is none).
std::string schemeOf(std::string_view address);
std::string hostOf(std::string_view address);
int portOf(std::string_view address);
std::string pathOf(std::string_view address);

}  // namespace musha
