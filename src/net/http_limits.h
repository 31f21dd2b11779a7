// SPDX-License-Identifier: GPL-3.0-or-later
// The bounds every HTTP call of musha works within, so a silent, trickling or endless server can never
// hold a worker or eat the machine's memory; and the things besides them that end, trust or confine a call.
//
//   HttpLimits limits;                      // 18 s to connect, 18 s of silence, 60 s in all, 64 MiB
//   WebClient(withStop(limits, worker.get_stop_token()))   // its calls also end when the worker is stopped
#pragma once

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <utility>

namespace musha {

struct HttpLimits {
    std::chrono::milliseconds connectTimeout{18'000};  // to establish the connection
    std::chrono::milliseconds stallTimeout{18'000};    // no byte sent or received for this long ends the call
    std::chrono::milliseconds totalTimeout{60'000};    // the whole call, whatever the server does
    std::size_t maxBodyBytes = 64u << 20;              // reading stops here; what was read is kept

    // A stop request ends the call at once, with what was read so far (work that nobody waits for any
    // more: a superseded search, an older preview). By default nothing ever asks.
    std::stop_token stop{};
    // A PEM file of certificates to trust for https instead of the system's bundle; empty: the system's.
    // Tests name the certificate of their own https server here; the programs never set it.
    std::string trustedCertificates{};
    // The address carries a secret (an API key in its query): the Referer names the address without its
    // query, and a redirect to another host (another host[:port], or from https to http) ends the call,
    // with TransferFailureKind::RedirectRefused, before anything is sent there.
    bool addressHoldsSecret = false;
};

// `limits` whose calls also end as soon as `stop` is asked to stop.
inline HttpLimits withStop(HttpLimits limits, std::stop_token stop) {
    limits.stop = std::move(stop);
    return limits;
}

}  // namespace musha
