// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/page_fetch.h"

#include "net/header_block.h"
#include "net/request_url.h"
#include "net/transfer.h"

namespace musha {

Text xmlHttpGet(std::string_view address, const std::optional<std::string>& proxy, const HttpLimits& limits,
                TransferFailure* failure) {
    std::optional<std::string> url = curlUrlOf(address);
    if (!url) {
        if (failure != nullptr) *failure = unfetchableAddress(address);
        return {};
    }
    // libcurl's minimum request: the request line, Host and its own "Accept: */*".
    Exchange exchange;
    exchange.url = std::move(*url);
    exchange.proxy = proxy;
    const Bytes bytes = performExchange(exchange, limits, nullptr, failure);
    return Text(untilZero(bytes));
}

Bytes plainHttpGet(std::string_view address, const std::optional<std::string>& proxy, const HttpLimits& limits,
                   TransferFailure* failure) {
    std::optional<std::string> url = curlUrlOf(address.substr(0, address.find('#')));
    if (!url) {
        if (failure != nullptr) *failure = unfetchableAddress(address);
        return {};
    }
    Exchange exchange;
    exchange.url = std::move(*url);
    exchange.http10 = true;
    exchange.userAgent = std::string(kUserAgent);
    exchange.headerLines = {"Accept: */*"};
    exchange.proxy = proxy;
    return performExchange(exchange, limits, nullptr, failure);
}

}  // namespace musha
