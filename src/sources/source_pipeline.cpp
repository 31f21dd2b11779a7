// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/source_pipeline.h"

#include "net/page_fetch.h"
#include "net/web_client.h"
#include "sources/source_reader.h"
#include "text/template_text.h"

namespace musha {

namespace {

// `text` with every byte but the unreserved ones (letters, digits, "-._~") written as "%XX": a value
// that stays one value of a query.
std::string queryValue(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

// The request as it goes out: {apikey} filled with the source's secret. Only the fetch sees this address;
// every printed one keeps the place. The keyword cannot forge the place: its braces are escaped.
SourceRequest sentRequest(const SourceRequest& request, const Source& source) {
    if (source.secret.empty() || !templateHas(request.address, "apikey")) return request;
    SourceRequest sent = request;
    const std::string key = queryValue(source.secret);
    sent.address = expandTemplate(request.address, [&](std::string_view name) -> std::optional<std::string> {
        if (name == "apikey") return key;
        return std::nullopt;
    });
    return sent;
}

}  // namespace

Bytes fetchSourcePage(const SourceDefinition& source, const SourceRequest& request, const FetchSettings& settings,
                      TransferFailure* failure) {
    if (failure != nullptr) *failure = {};
    if (request.address.empty()) return {};
    const WebClient web(settings.limits);
    // A definition's POST always has a form body and its GET none (definition_reader.h).
    const std::string_view method = request.body.empty() ? "GET" : "POST";
    switch (source.fetch) {
        case FetchKind::WebClientText:
            return web.fetchText(request.address, method, settings.proxy, "", request.body, nullptr, failure);
        case FetchKind::WebClientBytes:
            return web.fetchBytes(request.address, method, settings.proxy, "", request.body, nullptr, failure);
        case FetchKind::XmlHttp:
            return xmlHttpGet(request.address, settings.proxy, settings.limits, failure);
    }
    return {};
}

SourceResult runSourceWorker(const SourceRequest& request, const Source& source, const FetchSettings& settings,
                             const std::function<void()>& pageArrived) {
    const std::stop_token& stop = settings.limits.stop;
    TransferFailure failure;
    Bytes fetched = fetchSourcePage(*source.definition, sentRequest(request, source), settings, &failure);
    if (stop.stop_requested()) return SourceResult{request.source, {}, {}};  // nobody waits for it any more
    // Only a refused certificate fails the source for now; other transfer failures still give no rows.
    if (failure.kind == TransferFailureKind::Certificate) return SourceResult{request.source, {}, failure.summary()};
    if (pageArrived) pageArrived();
    PageReading reading = readerOf(*source.definition).read(std::move(fetched), source, stop);
    return SourceResult{request.source, std::move(reading.rows), std::move(reading.failure)};
}

}  // namespace musha
