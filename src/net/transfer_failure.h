// SPDX-License-Identifier: GPL-3.0-or-later
// How an HTTP exchange ended when it did not run to its end: a value a caller may ask for beside the body.
//
//   TransferFailure failure;
//   Bytes body = WebClient().fetchBytes(address, "GET", std::nullopt, "", "", nullptr, &failure);
//   if (failure.kind == TransferFailureKind::Certificate)
//       say(failure.summary());   // "https://host: certificate refused: SSL certificate problem: ..."
//
// The body is the result whatever the failure (what was read so far, often nothing): asking for the
// failure changes nothing of the exchange. An HTTP status of any kind is not a failure here: it is only
// reported (httpStatus, retryAfterSeconds), also for an exchange that ran to its end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace musha {

enum class TransferFailureKind {
    None,         // the exchange ran to its end
    Certificate,  // the server's certificate was refused: nobody trusted vouches for it, or it names another host
    Tls,          // the secure connection failed otherwise (handshake, protocol)
    Resolve,      // the host or proxy name was not found
    Connect,      // no connection: refused or unreachable
    TimedOut,     // the connect time-out or the overall time-out of HttpLimits
    Stalled,      // no byte for HttpLimits::stallTimeout
    Stopped,      // a stop request of HttpLimits::stop
    BodyCapped,   // reading stopped at HttpLimits::maxBodyBytes: the body is cut there
    RedirectRefused,  // a call whose address holds a secret was redirected to another host (HttpLimits)
    Other,        // anything else: a reset, a malformed answer, an address that cannot be fetched, no libcurl
};

struct TransferFailure {
    TransferFailureKind kind = TransferFailureKind::None;
    std::string url;     // the address that failed (the last one, after redirects); may be empty
    std::string detail;  // libcurl's message, one line; may be empty
    int httpStatus = 0;  // the status of the final response; 0 when none arrived
    // The final response's Retry-After in seconds (a number of seconds or a date), when it had one.
    std::optional<long long> retryAfterSeconds{};

    bool failed() const { return kind != TransferFailureKind::None; }
    // One line: "<scheme>://<host>[:port]: <what happened>: <detail>", e.g.
    // "https://127.0.0.1:8443: certificate refused: SSL certificate problem: self-signed certificate".
    std::string summary() const;
};

// The failure of an address that no exchange can be made of (one curlUrlOf refuses).
TransferFailure unfetchableAddress(std::string_view address);

}  // namespace musha
