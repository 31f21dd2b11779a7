// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/transfer_failure.h"

#include <algorithm>

#include "net/web_client.h"

namespace musha {

namespace {

// Gives the middle part of a summary line for each kind; Other, and any value the switch does not
// name, falls through to "failed".
std::string_view whatHappened(TransferFailureKind kind) {
    switch (kind) {
        case TransferFailureKind::None: return "no failure";
        case TransferFailureKind::Certificate: return "certificate refused";
        case TransferFailureKind::Tls: return "secure connection failed";
        case TransferFailureKind::Resolve: return "host not found";
        case TransferFailureKind::Connect: return "no connection";
        case TransferFailureKind::TimedOut: return "timed out";
        case TransferFailureKind::Stalled: return "stalled";
        case TransferFailureKind::Stopped: return "stopped";
        case TransferFailureKind::BodyCapped: return "answer cut at the size cap";
        case TransferFailureKind::RedirectRefused:
            return "redirect to another host refused (a request carrying a key goes to its own host only)";
        case TransferFailureKind::Other: break;
    }
    return "failed";
}

// "https://host", with the port when it is not the scheme's own.
std::string siteOf(std::string_view url) {
    const std::string scheme = schemeOf(url);
    const int port = portOf(url);
    std::string site = scheme + "://" + hostOf(url);
    if (port != (scheme == "https" ? 443 : 80)) site += ":" + std::to_string(port);
    return site;
}

}  // namespace

std::string TransferFailure::summary() const {
    // With no url the line starts with what happened: kind Stalled, an empty url and an empty
    // detail give just "stalled".
    std::string line = url.empty() ? std::string(whatHappened(kind)) : siteOf(url) + ": " + std::string(whatHappened(kind));
    // The detail follows a second ": " only when it has text; the replacement below turns C0
    // controls and DEL into blanks, while bytes of 0x80 or more pass, so GBK text stays whole.
    if (!detail.empty()) line += ": " + detail;
    // One line whatever a server or libcurl wrote.
    std::replace_if(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    return line;
}

TransferFailure unfetchableAddress(std::string_view address) {
    // Kind Other with no status, so its summary reads "<site>: failed: the address cannot be
    // fetched".
    return {TransferFailureKind::Other, std::string(address), "the address cannot be fetched"};
}

}  // namespace musha
