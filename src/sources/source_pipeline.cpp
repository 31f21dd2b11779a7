#include "sources/source_pipeline.h"

#include "net/page_fetch.h"
#include "net/web_client.h"
#include "sources/builtin_sources.h"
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

regex::Budget pageMatchingBudget(std::stop_token stop) {
    return regex::Budget{.maxMatches = kMaxRowsPerPage, .stop = std::move(stop)};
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

Text cleanSourcePage(const SourceDefinition& source, Text page, std::string* failure) {
    const std::size_t bound = kCleanGrowth * page.size() + kCleanSlack;
    for (std::size_t i = 0; i < source.cleanUp.size(); ++i) {
        const CleanUpStep& step = source.cleanUp[i];
        if (replaceWordsWithin(page, step.words, step.by, bound)) continue;
        if (failure != nullptr)
            *failure = "clean[" + std::to_string(i) + "]: the page would grow past " + std::to_string(bound) +
                       " bytes (" + std::to_string(kCleanGrowth) + " times the page received, plus 1 MiB)";
        return {};
    }
    return page;
}

namespace {

SourceResult failed(SourceId id, std::string failure) { return SourceResult{id, {}, {}, std::move(failure)}; }

SourceResult matchPage(const SourceDefinition& source, SourceId id, Text cleaned, std::string_view host,
                       const std::stop_token& stop) {
    const regex::Budget budget = pageMatchingBudget(stop);
    RegexMatcher matcher;
    matcher.search(sourcePattern(source, host), cleaned, SearchOptions{source.caseSensitive, source.multiline},
                   budget);
    if (matcher.failure() != regex::Failure::None)
        return failed(id, "pattern.regex: " + regex::describe(matcher.failure(), budget));
    SourceResult result;
    result.id = id;
    result.matches = MatchList::fromMatcher(matcher, source.groups);
    result.page = std::move(cleaned);
    return result;
}

// The clean-up and the pattern over a decoded page.
SourceResult cleanAndMatch(const SourceDefinition& source, SourceId id, Text decoded, std::string_view host,
                           const std::stop_token& stop = {}) {
    std::string failure;
    Text cleaned = cleanSourcePage(source, std::move(decoded), &failure);
    if (!failure.empty()) return failed(id, std::move(failure));
    return matchPage(source, id, std::move(cleaned), host, stop);
}

}  // namespace

SourceResult processSourcePage(SourceId id, std::string_view fetched, std::string_view host) {
    return processSourcePage(sourceDefinition(id), fetched, host, id);
}

SourceResult processSourcePage(const SourceDefinition& source, std::string_view fetched, std::string_view host,
                               SourceId id) {
    return cleanAndMatch(source, id, decodeSourcePage(source, fetched), host);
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
    return cleanAndMatch(source, request.id, std::move(page), host, settings.limits.stop);
}

SourceResult runSourceWorker(const SourceRequest& request, std::string_view host, const FetchSettings& settings,
                             const std::function<void()>& pageArrived) {
    return runSourceWorker(request, sourceDefinition(request.id), host, settings, pageArrived);
}

}  // namespace musha
