// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/source_test_command.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "cli/item_commands.h"
#include "cli/site_setup.h"
#include "net/request_url.h"
#include "net/secret_free_address.h"
#include "search/cycle_requests.h"
#include "sources/source_pipeline.h"
#include "text/ascii_words.h"
#include "text/encoding.h"

namespace musha::cli {

namespace {

std::string_view hintFor(const SourceOutcome& outcome) {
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
    return "";
}

}  // namespace

std::string capsLine(const CapsReading& caps, int fallbackRows) {
    if (caps.rows) return "caps: " + std::to_string(*caps.rows) + " rows a request";
    return "caps: not read (" + caps.problem + "), " + std::to_string(fallbackRows) + " rows a request";
}

std::string keyFree(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // A field starts at the beginning, after "?" or after "&"; its name runs up to "=".
        const std::size_t end = std::min(text.find('&', i), text.size());
        const std::string_view field = text.substr(i, end - i);
        const std::size_t query = field.find('?');
        const std::size_t nameStart = query == std::string_view::npos ? 0 : query + 1;
        const std::size_t equals = field.find('=', nameStart);
        if (equals != std::string_view::npos && namesASecret(field.substr(nameStart, equals - nameStart))) {
            out.append(field.substr(0, equals + 1));
            out += "\xE2\x80\xA6";  // …
        } else {
            out.append(field);
        }
        if (end < text.size()) out += '&';
        i = end + 1;
    }
    return out;
}

int runSourcesTest(const SourcesTest& test, std::ostream& out, std::ostream& err) {
    const std::optional<SiteSetup> sites = startSites(test.configPath, test.demo, err);
    if (!sites) return 1;
    const SiteConfig& config = sites->config;
    std::vector<bool> tested(config.sources.size(), test.idsUtf8.empty());
    for (const std::string& name : test.idsUtf8) tested[sourceNamedOnCommandLine(name, config.sources)] = true;
    for (std::size_t place = 0; place < config.sources.size(); ++place)
        if (!config.sources[place].enabled) tested[place] = false;

    const Text keyword = utf8ToGbk(test.keywordUtf8);
    std::vector<SourceRequest> byPlace(config.sources.size());
    for (const SourceRequest& request : cycleRequests(CycleKind::NewSearch, 1, keyword, config))
        byPlace[request.source] = request;

    // Every source at once, as a search asks them; each ends within HttpLimits. An endpoint is asked its
    // rows per request first, as on a program's first search.
    const auto pageSizes = std::make_shared<PageSizeMemory>();
    std::vector<SourceResult> results(config.sources.size());
    {
        std::vector<std::jthread> workers;
        const FetchSettings settings{config.proxyOrNone(), HttpLimits{}, pageSizes};
        for (std::size_t place = 0; place < config.sources.size(); ++place) {
            if (!tested[place]) continue;
            workers.emplace_back([&, place] {
                try {
                    results[place] = runSourceWorker(byPlace[place], config.sources[place], settings);
                } catch (const std::exception& e) {
                    results[place].outcome.kind = OutcomeKind::Failed;
                    results[place].outcome.error = e.what();
                }
            });
        }
    }

    // The requests as they were sent: with the rows per request the endpoints said.
    for (const SourceRequest& request : cycleRequests(CycleKind::NewSearch, 1, keyword, config, pageSizes.get()))
        byPlace[request.source] = request;

    bool allGaveRows = true;
    out << "id\toutcome\trows\tms\trequest\n";
    for (std::size_t place = 0; place < config.sources.size(); ++place) {
        if (!tested[place]) continue;
        const SourceOutcome& outcome = results[place].outcome;
        const SourceRequest& request = byPlace[place];
        out << config.sources[place].id() << "\t" << outcomeWord(outcome.kind) << "\t" << outcome.count << "\t"
            << outcome.ms << "\t";
        if (request.address.empty())
            out << "(no request)";
        else
            out << (request.body.empty() ? "GET " : "POST ")
                << keyFree(curlUrlOf(request.address).value_or(gbkAsUtf8(request.address)));  // as sent
        if (!request.body.empty()) out << "\tbody " << keyFree(gbkAsUtf8(request.body));
        out << "\n";
        if (const std::optional<CapsReading> caps = pageSizes->known(config.sources[place]))
            out << "  " << capsLine(*caps, config.sources[place].definition->pageRows) << "\n";
        if (outcome.gaveRows()) continue;
        allGaveRows = false;
        out << "  error: " << outcome.error << "\n  hint: " << hintFor(outcome) << "\n";
    }
    return allGaveRows ? 0 : 1;
}

}  // namespace musha::cli
