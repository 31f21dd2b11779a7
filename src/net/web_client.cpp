// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/web_client.h"

#include <algorithm>

#include "net/header_block.h"
#include "net/request_url.h"
#include "net/transfer.h"

namespace musha {

namespace {

// "POST" in any letter case passes as written; anything else becomes "GET".
std::string requestMethod(std::string_view method) {
    // Only ASCII a-z is upper-cased, and only for the comparison: "post" passes as "post", which
    // keeps its body across a 301, 302 or 303, while "PUT" becomes "GET".
    std::string upper(method);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return upper == "POST" ? std::string(method) : std::string("GET");
}

// What the Referer names: the address, without its query when that holds a secret.
std::string_view refererAddress(std::string_view address, const HttpLimits& limits) {
    return limits.addressHoldsSecret ? address.substr(0, address.find_first_of("?#")) : address;
}

}  // namespace

// The limits are copied once and govern every call this client makes.
WebClient::WebClient(HttpLimits limits) : limits_(limits) {}

Text WebClient::fetchText(std::string_view address, std::string_view method, const std::optional<std::string>& proxy,
                          std::string_view extraHeaders, std::string_view body, std::string* responseHeaders,
                          TransferFailure* failure) const {
    const Bytes bytes = fetchBytes(address, method, proxy, extraHeaders, body, responseHeaders, failure);
    // The failure, if asked for, is already filled by fetchBytes; only the body is cut at its
    // first zero byte here.
    return Text(untilZero(bytes));
}

Bytes WebClient::fetchBytes(std::string_view address, std::string_view method,
                            const std::optional<std::string>& proxy, std::string_view extraHeaders,
                            std::string_view body, std::string* responseHeaders, TransferFailure* failure) const {
    // Cleared first so that the early return for a refused address leaves no headers from an
    // earlier call.
    if (responseHeaders != nullptr) responseHeaders->clear();
    std::optional<std::string> url = curlUrlOf(address);
    if (!url) {
        // A refused address makes no exchange at all: the result is empty and the failure has kind
        // Other.
        if (failure != nullptr) *failure = unfetchableAddress(address);
        return {};
    }

    Exchange exchange;
    exchange.url = std::move(*url);
    exchange.method = requestMethod(method);
    // The body is taken only for a POST; for a GET exchange.body stays empty, so a body the caller
    // passed is dropped.
    if (exchange.method != "GET") exchange.body = body;  // GET never carries a body
    exchange.userAgent = std::string(kUserAgent);
    // The Referer comes from refererAddress, so with addressHoldsSecret the query never leaves in
    // that header.
    exchange.headerLines = curlHeaderLines(headerBlockOf(refererAddress(address, limits_), extraHeaders));
    exchange.proxy = proxy;
    // The response headers and the failure are filled by performExchange for the final response
    // after redirects.
    return performExchange(exchange, limits_, responseHeaders, failure);
}

}  // namespace musha
