// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/source_pipeline.h"

#include "net/page_fetch.h"
#include "net/web_client.h"
#include "sources/source_reader.h"

namespace musha {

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
    Bytes fetched = fetchSourcePage(*source.definition, request, settings, &failure);
    if (stop.stop_requested()) return SourceResult{request.source, {}, {}};  // nobody waits for it any more
    // Only a refused certificate fails the source for now; other transfer failures still give no rows.
    if (failure.kind == TransferFailureKind::Certificate) return SourceResult{request.source, {}, failure.summary()};
    if (pageArrived) pageArrived();
    PageReading reading = readerOf(*source.definition).read(std::move(fetched), source, stop);
    return SourceResult{request.source, std::move(reading.rows), std::move(reading.failure)};
}

}  // namespace musha
