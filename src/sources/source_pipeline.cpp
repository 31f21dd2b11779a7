// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/source_pipeline.h"

#include <algorithm>
#include <chrono>

#include "net/page_fetch.h"
#include "net/web_client.h"
#include "sources/pattern_reader.h"
#include "sources/source_reader.h"
#include "sources/torznab_caps.h"
#include "sources/torznab_reader.h"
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

// `address` as it goes out: {apikey} filled with the source's secret. Only the fetch sees this address;
// every printed one keeps the place. The keyword cannot forge the place: its braces are escaped.
std::string withSecret(std::string address, const Source& source) {
    if (source.secret.empty() || !templateHas(address, "apikey")) return address;
    const std::string key = queryValue(source.secret);
    return expandTemplate(address, [&](std::string_view name) -> std::optional<std::string> {
        if (name == "apikey") return key;
        return std::nullopt;
    });
}

// The page of `request` with the source's secret written into its address. An address that holds it
// names no query in its Referer and follows no redirect to another host (http_limits.h).
Bytes fetchWithSecret(const Source& source, const SourceRequest& request, const FetchSettings& settings,
                      TransferFailure* failure) {
    SourceRequest sent = request;
    sent.address = withSecret(request.address, source);
    FetchSettings confined = settings;
    confined.limits.addressHoldsSecret = sent.address != request.address;
    return fetchSourcePage(*source.definition, sent, confined, failure);
}

// `request` asking as many rows as the source's endpoint allows: asked now when nobody has asked it yet
// (settings.pageSizes), else as remembered. nullopt when a stop ended the wait.
std::optional<SourceRequest> sizedRequest(const SourceRequest& request, const Source& source,
                                          const FetchSettings& settings) {
    if (request.openAddress.empty() || !settings.pageSizes) return request;
    const std::optional<CapsReading> caps =
        settings.pageSizes->learn(source, settings.limits.stop, [&] { return askCaps(source, settings); });
    if (!caps) return std::nullopt;
    return withRowsPerRequest(request, caps->rows.value_or(source.definition->pageRows));
}

// A host under the reserved ".invalid" domain is the built-in stand-in for a site nobody configured.
bool isPlaceholderHost(std::string_view host) {
    const std::string_view name = host.substr(0, host.rfind(':') == std::string_view::npos ? host.size() : host.rfind(':'));
    constexpr std::string_view kInvalid = ".invalid";
    return name == kInvalid.substr(1) || name.ends_with(kInvalid);
}

SourceOutcome outcomeOf(OutcomeKind kind, std::string error, const TransferFailure& transfer) {
    SourceOutcome outcome;
    outcome.kind = kind;
    outcome.error = std::move(error);
    outcome.httpStatus = transfer.httpStatus;
    outcome.retryAfterSeconds = transfer.retryAfterSeconds;
    return outcome;
}

// The outcome of an exchange that did not run to its end, or nullopt when it did (a body cut at the
// size cap counts as whole: its rows are read).
std::optional<SourceOutcome> transferOutcome(const Source& source, const TransferFailure& failure) {
    switch (failure.kind) {
        case TransferFailureKind::None:
        case TransferFailureKind::BodyCapped: return std::nullopt;
        case TransferFailureKind::Certificate:
        case TransferFailureKind::RedirectRefused:
        case TransferFailureKind::Tls: return outcomeOf(OutcomeKind::Failed, failure.summary(), failure);
        case TransferFailureKind::Resolve:
            if (isPlaceholderHost(source.host))
                return outcomeOf(OutcomeKind::NotConfigured,
                                 "host " + source.host + " is a placeholder: set the site's host in [sites]", failure);
            return outcomeOf(OutcomeKind::NotResolved, failure.summary(), failure);
        case TransferFailureKind::TimedOut:
        case TransferFailureKind::Stalled: return outcomeOf(OutcomeKind::TimedOut, failure.summary(), failure);
        case TransferFailureKind::Stopped: return outcomeOf(OutcomeKind::Stopped, "stopped", failure);
        case TransferFailureKind::Connect:
        case TransferFailureKind::Other: break;
    }
    return outcomeOf(OutcomeKind::NoConnection, failure.summary(), failure);  // refused, reset, empty reply
}

// The outcome of a page that was read into no row.
SourceOutcome emptyReadingOutcome(const SourceDefinition& definition, const PageReading& reading,
                                  const TransferFailure& transfer, std::size_t bytes, std::size_t undecodable) {
    // An error status comes first: what the reader made of the error page (a Torznab <error/>, say) follows it.
    if (transfer.httpStatus >= 400)
        return outcomeOf(OutcomeKind::HttpStatus, "HTTP status " + std::to_string(transfer.httpStatus) +
                         (transfer.retryAfterSeconds ? ", retry after " + std::to_string(*transfer.retryAfterSeconds) + " s" : "") +
                         (reading.failure.empty() ? "" : ": " + reading.failure),
                         transfer);
    if (!reading.failure.empty()) return outcomeOf(OutcomeKind::Failed, reading.failure, transfer);
    if (reading.siteSaidNoResults) return outcomeOf(OutcomeKind::SiteSaidNoResults, "the site said it has no results", transfer);
    if (bytes == 0) return outcomeOf(OutcomeKind::NothingMatched, "the site answered an empty page", transfer);
    if (undecodable != npos)
        return outcomeOf(OutcomeKind::NotInDecoding,
                         "page received (" + std::to_string(bytes) + " bytes), not valid in the definition's decoding from byte " +
                             std::to_string(undecodable),
                         transfer);
    const char* nothing = definition.answer == AnswerKind::Pattern ? "the pattern matched nothing" : "its [rows] gave no row";
    return outcomeOf(OutcomeKind::NothingMatched, "page received (" + std::to_string(bytes) + " bytes), " + nothing,
                     transfer);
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

CapsReading askCaps(const Source& source, const FetchSettings& settings) {
    CapsReading reading;
    if (source.definition->capsAddress.empty() || source.host.empty()) {
        reading.problem = "the source has no capabilities to ask";
        return reading;
    }
    const std::string address = expandTemplate(source.definition->capsAddress, [&](std::string_view name) -> std::optional<std::string> {
        if (name == "site") return source.site();
        if (name == "host") return source.host;
        return std::nullopt;
    });
    // A search waits for this answer: it may take no longer than a request may stay silent.
    HttpLimits limits = settings.limits;
    limits.totalTimeout = std::min(limits.totalTimeout, limits.stallTimeout);
    limits.maxBodyBytes = kMaxCapsBytes + 1;  // one byte more than is read: a larger answer shows itself
    TransferFailure failure;
    const std::string sent = withSecret(address, source);
    limits.addressHoldsSecret = sent != address;
    const Bytes answer = WebClient(limits).fetchBytes(sent, "GET", settings.proxy, "", "", nullptr, &failure);
    if (failure.kind == TransferFailureKind::Stopped || settings.limits.stop.stop_requested()) {
        reading.stopped = true;
        return reading;
    }
    if (failure.kind != TransferFailureKind::None && failure.kind != TransferFailureKind::BodyCapped) {
        reading.problem = torznabFailureLine(failure.summary(), source.secret);
        return reading;
    }
    reading = readCapsAnswer(answer, source.secret);
    if (failure.httpStatus >= 400) {
        reading.rows.reset();
        reading.problem = "HTTP status " + std::to_string(failure.httpStatus) + (reading.problem.empty() ? "" : ": " + reading.problem);
    }
    return reading;
}

SourceResult runSourceWorker(const SourceRequest& request, const Source& source, const FetchSettings& settings,
                             const std::function<void()>& pageArrived) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point began = Clock::now();
    const auto finished = [&](SourceResult result) {
        result.outcome.ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
        return result;
    };
    const std::stop_token& stop = settings.limits.stop;
    if (request.address.empty()) {  // nothing is sent; the empty answer "arrives" at once, as any other
        if (pageArrived) pageArrived();
        SourceResult result{request.source, {}, {}};
        result.outcome = outcomeOf(OutcomeKind::NotConfigured,
                                   source.host.empty() ? "no host configured" : "no address to ask for this page", {});
        return finished(std::move(result));
    }
    // An endpoint that has not said how many rows a request may ask for is asked first; whatever it
    // answers, the search goes on (with the definition's pageRows when it said nothing).
    const std::optional<SourceRequest> sized = sizedRequest(request, source, settings);
    TransferFailure failure;
    Bytes fetched = sized ? fetchWithSecret(source, *sized, settings, &failure) : Bytes{};
    SourceResult result{request.source, {}, {}};
    if (!sized || stop.stop_requested()) {  // nobody waits for it any more
        result.outcome = outcomeOf(OutcomeKind::Stopped, "stopped", failure);
        return finished(std::move(result));
    }
    const std::optional<SourceOutcome> cut = transferOutcome(source, failure);
    // Only a refused certificate or a refused redirect fails the source; any other page, whole, cut or
    // empty, is read.
    if (failure.kind == TransferFailureKind::Certificate || failure.kind == TransferFailureKind::RedirectRefused) {
        result.failure = failure.summary();
        result.outcome = *cut;
        return finished(std::move(result));
    }
    if (pageArrived) pageArrived();
    const std::size_t bytes = fetched.size();
    const std::size_t undecodable = firstUndecodableByte(*source.definition, fetched);
    PageReading reading = readerOf(*source.definition).read(std::move(fetched), source, stop);
    result.rows = std::move(reading.rows);
    // Every row carries the catalog's id of its source: the item actions find the source by it, whatever
    // its display name (which two sources may share, and a new definition may change).
    for (ResultRow& row : result.rows) row.sourceId = source.id();
    result.failure = reading.failure;
    if (!result.rows.empty()) {
        result.outcome = outcomeOf(OutcomeKind::Rows, "", failure);
        result.outcome.count = static_cast<int>(result.rows.size());
    } else if (cut) {
        // What arrived before the exchange ended gave no row. A part of an answer that does not read
        // ("tags mismatch") is the cut's doing: the source timed out or lost its connection, it did not fail.
        result.outcome = *cut;
    } else {
        result.outcome = emptyReadingOutcome(*source.definition, reading, failure, bytes, undecodable);
    }
    // An endpoint that turns its key away says so in its answer, or with 401 whatever it answers.
    result.outcome.keyRefused = !result.outcome.gaveRows() &&
                                (reading.keyRefused || (failure.httpStatus == 401 && !source.secret.empty()));
    return finished(std::move(result));
}

}  // namespace musha
