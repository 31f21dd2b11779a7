// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/source_probe.h"

#include <memory>
#include <mutex>
#include <thread>

#include "net/request_url.h"
#include "net/secret_free_address.h"
#include "search/cycle_requests.h"
#include "sources/page_size_memory.h"
#include "sources/source_pipeline.h"
#include "text/encoding.h"

namespace musha {

namespace {

// The request as sent: its method, its address as curl gets it, a POST's body after a tab; secrets as "…".
std::string requestLine(const SourceRequest& request) {
    // A source for which cycleRequests built nothing keeps a default request, and its empty
    // address lands here.
    if (request.address.empty()) return "(no request)";
    std::string line = request.body.empty() ? "GET " : "POST ";
    // The address is held in GBK; when curlUrlOf gives no value, the raw address is shown
    // converted to UTF-8 instead, with secret fields masked either way.
    line += secretFreeFields(curlUrlOf(request.address).value_or(gbkAsUtf8(request.address)));
    if (!request.body.empty()) line += "\tbody " + secretFreeFields(gbkAsUtf8(request.body));
    return line;
}

}  // namespace

std::string outcomeHint(const SourceOutcome& outcome) {
    // Checked before the kind, so a refused key gives this hint whatever kind the outcome has, an
    // HTTP status included.
    if (outcome.keyRefused)
        return "the endpoint refused the API key: check the key (apikey of its [torznab.NAME] in config.toml) "
               "against the one the endpoint's settings show";
    switch (outcome.kind) {
        case OutcomeKind::Rows: return "";
        case OutcomeKind::NotConfigured: return "set the site's host under [sites] in config.toml";
        case OutcomeKind::NotResolved: return "the host name is unknown: check its spelling, the network and the proxy";
        case OutcomeKind::NoConnection:
            return "the site refused or dropped the connection: check the host and port, the proxy, or try later";
        case OutcomeKind::TimedOut: return "the site did not answer in time: try later, or check the proxy";
        case OutcomeKind::HttpStatus:
            return "the site answered with an error status: 429 and 503 mean wait and retry; 403 or 404 may mean "
                   "the address of the definition is out of date";
        case OutcomeKind::NotInDecoding:
            return "the page is not in the definition's decoding: check `decoding` (utf8, gbk or json)";
        case OutcomeKind::NothingMatched:
            return "page received, pattern matched nothing: the markup may have changed; save the page and run "
                   "`musha-cli sources check DEFINITION --page SAVED_PAGE`";
        case OutcomeKind::SiteSaidNoResults: return "the site has no hit for this keyword: try another with --keyword";
        case OutcomeKind::Failed: return "the definition or the page is at fault: see the error";
        case OutcomeKind::Stopped: return "the test was stopped";
        case OutcomeKind::BackedOff: return "a search skips it for now; sources test always asks it";
    }
    // Reached only for a kind outside the listed enumerators.
    return "";
}

std::vector<SourceProbe> probeSources(const SiteConfig& config, const std::vector<std::size_t>& places,
                                      std::string_view keywordUtf8, std::stop_token stop,
                                      const std::function<void(const SourceProbe&)>& onEach) {
    // Requests are built from GBK text, so the UTF-8 keyword is converted once and reused for both
    // rounds of cycleRequests.
    const Text keyword = utf8ToGbk(keywordUtf8);
    // Indexed by place in config.sources; a source that gets no request keeps a default one.
    std::vector<SourceRequest> byPlace(config.sources.size());
    for (const SourceRequest& request : cycleRequests(CycleKind::NewSearch, 1, keyword, config))
        byPlace[request.source] = request;

    // A fresh memory, so each probed endpoint is asked its rows per request as on a program's
    // first search, and the second cycleRequests below sees what was learned.
    const auto pageSizes = std::make_shared<PageSizeMemory>();
    HttpLimits limits;
    // The stop token travels in the limits to every fetch the workers make.
    limits.stop = stop;
    const FetchSettings settings{config.proxyOrNone(), limits, pageSizes};
    // Sized up front so each thread writes only its own element and needs no lock for it.
    std::vector<SourceProbe> probes(places.size());
    std::mutex reporting;  // onEach is called for one source at a time
    {
        // The jthreads join when this block ends, so every probe is complete before probes is
        // returned, and the locals the lambdas capture by reference outlive them.
        std::vector<std::jthread> workers;
        workers.reserve(places.size());
        for (std::size_t i = 0; i < places.size(); ++i) {
            workers.emplace_back([&, i] {
                SourceProbe& probe = probes[i];
                probe.place = places[i];
                try {
                    probe.outcome = runSourceWorker(byPlace[probe.place], config.sources[probe.place], settings).outcome;
                } catch (const std::exception& e) {
                    probe.outcome.kind = OutcomeKind::Failed;
                    probe.outcome.error = e.what();
                }
                // A stop that came after rows arrived keeps the rows outcome.
                if (stop.stop_requested() && !probe.outcome.gaveRows()) probe.outcome.kind = OutcomeKind::Stopped;
                probe.caps = pageSizes->known(config.sources[probe.place]);
                // The request as it was sent: with the rows per request its endpoint said.
                for (const SourceRequest& request :
                     cycleRequests(CycleKind::NewSearch, 1, keyword, config, pageSizes.get()))
                    if (request.source == probe.place) probe.request = requestLine(request);
                probe.hint = outcomeHint(probe.outcome);
                if (onEach) {
                    // Serializes onEach across the worker threads; the probes themselves are
                    // written without it.
                    const std::lock_guard lock(reporting);
                    onEach(probe);
                }
            });
        }
    }
    return probes;
}

}  // namespace musha
