#include "sources/source_pipeline.h"

#include "core/builtin_sources.h"
#include "net/page_fetch.h"
#include "net/web_client.h"
#include "sources/source_adapter.h"
#include "text/encoding.h"
#include "text/regex_matcher.h"
#include "text/text_helpers.h"

namespace musha {

Bytes fetchSourcePage(const SourceRequest& request, const FetchSettings& settings) {
    return fetchSourcePage(sourceDefinition(request.id), request, settings);
}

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

Text decodeSourcePage(SourceId id, std::string_view fetched) { return decodeSourcePage(sourceDefinition(id), fetched); }

Text decodeSourcePage(const SourceDefinition& source, std::string_view fetched) {
    switch (source.decoding) {
        case Decoding::JsonEscapes: return unescapeJson(untilZero(fetched));
        case Decoding::Gbk: return Text(fetched);
        case Decoding::Utf8: break;
    }
    return utf8ToGbk(fetched);
}

Text cleanSourcePage(SourceId id, Text page) { return cleanSourcePage(sourceDefinition(id), std::move(page)); }

Text cleanSourcePage(const SourceDefinition& source, Text page) {
    for (const CleanUpStep& step : source.cleanUp) replaceWordsInPlace(page, step.words, step.by);
    return page;
}

namespace {

SourceResult matchPage(const SourceDefinition& source, SourceId id, Text cleaned, std::string_view host) {
    RegexMatcher matcher;
    matcher.search(sourcePattern(source, host), cleaned, SearchOptions{source.caseSensitive, source.multiline});
    SourceResult result;
    result.id = id;
    result.matches = MatchList::fromMatcher(matcher, source.groups);
    result.page = std::move(cleaned);
    return result;
}

}  // namespace

SourceResult processSourcePage(SourceId id, std::string_view fetched, std::string_view host) {
    return processSourcePage(sourceDefinition(id), fetched, host, id);
}

SourceResult processSourcePage(const SourceDefinition& source, std::string_view fetched, std::string_view host,
                               SourceId id) {
    return matchPage(source, id, cleanSourcePage(source, decodeSourcePage(source, fetched)), host);
}

SourceResult runSourceWorker(const SourceRequest& request, const SourceDefinition& source, std::string_view host,
                             const FetchSettings& settings, const std::function<void()>& pageArrived) {
    const auto stopped = [&] { return settings.limits.stop.stop_requested(); };
    // The fetched bytes go as soon as they are decoded: a page of many megabytes is not held twice.
    TransferFailure failure;
    Text page = [&] {
        const Bytes fetched = fetchSourcePage(source, request, settings, &failure);
        return stopped() ? Text() : decodeSourcePage(source, fetched);
    }();
    if (stopped()) return SourceResult{request.id, {}, {}, {}};  // nobody waits for it any more
    // Only a refused certificate fails the source for now; other transfer failures still give no rows.
    if (failure.kind == TransferFailureKind::Certificate) return SourceResult{request.id, {}, {}, failure.summary()};
    if (pageArrived) pageArrived();
    return matchPage(source, request.id, cleanSourcePage(source, std::move(page)), host);
}

SourceResult runSourceWorker(const SourceRequest& request, std::string_view host, const FetchSettings& settings,
                             const std::function<void()>& pageArrived) {
    return runSourceWorker(request, sourceDefinition(request.id), host, settings, pageArrived);
}

}  // namespace musha
