// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/search_command.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cli/item_commands.h"
#include "cli/live_status.h"
#include "cli/site_setup.h"
#include "config/config_file.h"
#include "results/row_arrangement.h"
#include "results/same_torrent.h"
#include "search/search_session.h"
#include "search/session_settings.h"
#include "text/encoding.h"
#include "text/regex_engine.h"

namespace musha::cli {

namespace {

// Longer than any source can take: its request ends within HttpLimits::totalTimeout and its matching
// within the page's budget; the rest is the clean-up and the decoding, which are linear.
std::chrono::milliseconds reportGuard(const HttpLimits& limits) {
    return limits.totalTimeout + regex::Budget{}.totalTime + std::chrono::seconds(20);
}

// One line per source asked that gave no rows (why, and how long it took), and per source that never
// reported within the guard.
void sayWhatWentWrong(const SearchSession& session, std::ostream& err) {
    const std::vector<std::optional<SourceOutcome>> outcomes = session.outcomes();
    for (std::size_t place = 0; place < session.sources().size(); ++place) {
        if (!session.sources()[place].enabled) continue;
        const std::string name = gbkAsUtf8(session.sources()[place].name());
        if (!outcomes[place])
            err << "musha-cli: " << name << ": did not finish in time; its rows are left out\n";
        else if (!outcomes[place]->gaveRows())
            err << "musha-cli: " << name << ": " << describeOutcome(*outcomes[place]) << "\n";
    }
}

// The configuration with the sources left out of `askedUtf8` turned off: they send no request, neither
// to their site nor (a page turn that fetches the placeholder) anywhere else, and are not listed.
SiteConfig onlyAsked(SiteConfig config, const std::vector<std::string>& askedUtf8) {
    if (askedUtf8.empty()) return config;
    std::vector<bool> asked(config.sources.size(), false);
    for (const std::string& name : askedUtf8) asked[sourceNamedOnCommandLine(name, config.sources)] = true;
    for (std::size_t place = 0; place < config.sources.size(); ++place)
        if (!asked[place]) config.sources[place].enabled = false;
    return config;
}

// The collated rows as the command asks to see them: merged, filtered, sorted.
void arrange(const SearchCommand& command, SearchOutcome& outcome) {
    outcome.collatedCount = outcome.rows.size();
    const FilterWords filter = parseFilterWords(utf8ToGbk(command.filterUtf8));
    std::vector<ResultRow> rows;
    if (command.unique) {
        const MergedRows merged = mergeSameTorrent(outcome.rows);
        outcome.mergedCount = merged.mergedAway;
        for (std::size_t i : arrangeRows(merged.rows, filter, command.sort)) {
            rows.push_back(*merged.rows[i]);
            outcome.sources.push_back(merged.sourcesOf(i));
        }
    } else {
        const std::vector<std::size_t> shown = arrangeRows(outcome.rows, filter, command.sort);
        if (shown.size() == outcome.rows.size() && std::is_sorted(shown.begin(), shown.end())) return;
        rows.reserve(shown.size());
        for (std::size_t i : shown) rows.push_back(std::move(outcome.rows[i]));
    }
    outcome.rows = std::move(rows);
}

}  // namespace

SearchRun runSearch(const SearchCommand& command, std::ostream& out, std::ostream& err) {
    const std::optional<SiteSetup> sites = startSites(command.configPath, command.demo, err);
    if (!sites) return {1, false};
    // A warning is one write of one whole line: workers may give one while the live status is drawn.
    SessionSettings settings = pipelineSessionSettings(onlyAsked(sites->config, command.sourcesUtf8), {},
                                                       [&err](const std::string& line) { err << "musha-cli: " + line + "\n"; });
    sayWhenNoSiteIsReached(sites->config, err);

    const Text keyword = utf8ToGbk(command.keywordUtf8);
    LiveStatus live(err, command.format == OutputFormat::Table && isatty(STDERR_FILENO) == 1, settings.sites.sources);
    SearchOutcome outcome;
    outcome.searched = settings.sites.sources;
    bool workersLeft = false;
    {
        SearchSession session(settings, live);
        const CycleStart start =
            command.page <= 1 ? session.startSearch(keyword) : session.turnToPage(command.page, keyword);
        session.waitUntilAllReported(reportGuard(settings.limits));
        outcome.counts = session.reportedCounts();
        outcome.outcomes = session.outcomes();
        outcome.rows = session.collectResults();
        outcome.keyword = keyword;
        outcome.page = start.page;
        outcome.pageLabel = start.pageLabel;
        sayWhatWentWrong(session, err);
        workersLeft = session.stopAllWorkers(SearchSession::kEndGrace) > 0;
    }
    arrange(command, outcome);
    switch (command.format) {
        case OutputFormat::Json: printJson(out, outcome); break;
        case OutputFormat::Tsv: printTsv(out, outcome, command.columns); break;
        case OutputFormat::Table: printTable(out, outcome, command.columns); break;
    }
    return {0, workersLeft};
}

}  // namespace musha::cli
