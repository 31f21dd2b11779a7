// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/source_test_command.h"

#include <algorithm>
#include <memory>

#include "cli/item_commands.h"
#include "cli/site_setup.h"
#include "net/request_url.h"
#include "net/secret_free_address.h"
#include "search/source_probe.h"
#include "text/ascii_words.h"
#include "text/encoding.h"

namespace musha::cli {

std::string capsLine(const CapsReading& caps, int fallbackRows) {
    if (caps.rows) return "caps: " + std::to_string(*caps.rows) + " rows a request";
    return "caps: not read (" + caps.problem + "), " + std::to_string(fallbackRows) + " rows a request";
}

// Only forwards to secretFreeFields.
std::string keyFree(std::string_view text) { return secretFreeFields(text); }

int runSourcesTest(const SourcesTest& test, std::ostream& out, std::ostream& err) {
    const std::optional<SiteSetup> sites = startSites(test.configPath, test.demo, err);
    if (!sites) return 1;
    const SiteConfig& config = sites->config;
    // With no ids every place starts as tested; otherwise none does, and each name then turns its
    // own place on. A repeated name sets the same place twice.
    std::vector<bool> tested(config.sources.size(), test.idsUtf8.empty());
    for (const std::string& name : test.idsUtf8) tested[sourceNamedOnCommandLine(name, config.sources)] = true;
    // Disabled sources are dropped even when named, so naming only disabled sources tests nothing.
    for (std::size_t place = 0; place < config.sources.size(); ++place)
        if (!config.sources[place].enabled) tested[place] = false;

    // Places are gathered in configuration order.
    std::vector<std::size_t> places;
    for (std::size_t place = 0; place < config.sources.size(); ++place)
        if (tested[place]) places.push_back(place);

    bool allGaveRows = true;
    out << "id\toutcome\trows\tms\trequest\n";
    // Each probe carries its own place, so the source is looked up by `probe.place` rather than by
    // loop position.
    for (const SourceProbe& probe : probeSources(config, places, test.keywordUtf8)) {
        const SourceOutcome& outcome = probe.outcome;
        const Source& source = config.sources[probe.place];
        out << source.id() << "\t" << outcomeWord(outcome.kind) << "\t" << outcome.count << "\t" << outcome.ms
            << "\t" << probe.request << "\n";
        // The fallback shown is the definition's pageRows, the count asked when the endpoint said
        // nothing.
        if (probe.caps) out << "  " << capsLine(*probe.caps, source.definition->pageRows) << "\n";
        // A source with rows gets no error or hint. With nothing tested only the header is printed
        // and the status stays 0.
        if (outcome.gaveRows()) continue;
        allGaveRows = false;
        out << "  error: " << outcome.error << "\n  hint: " << probe.hint << "\n";
    }
    return allGaveRows ? 0 : 1;
}

}  // namespace musha::cli
