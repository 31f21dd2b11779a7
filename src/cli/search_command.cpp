#include "cli/search_command.h"

#include <unistd.h>


#include "cli/live_status.h"
#include "cli/result_output.h"
#include "core/config_file.h"
#include "core/search_session.h"
#include "cli/site_setup.h"
#include "text/encoding.h"

namespace musha::cli {

namespace {

// Longer than any request can last (every request ends within HttpLimits::totalTimeout).
constexpr std::chrono::minutes kReportGuard{5};

}  // namespace

int runSearch(const SearchCommand& command, std::ostream& out, std::ostream& err) {
    const std::optional<SiteSetup> sites = startSites(command.configPath, command.demo, err);
    if (!sites) return 1;
    SessionSettings settings;
    settings.sites = sites->config;

    const Text keyword = utf8ToGbk(command.keywordUtf8);
    LiveStatus live(err, !command.json && isatty(STDERR_FILENO) == 1);
    SearchOutcome outcome;
    {
        SearchSession session(settings, live);
        const CycleStart start =
            command.page <= 1 ? session.startSearch(keyword) : session.turnToPage(command.page, keyword);
        session.waitUntilAllReported(kReportGuard);
        outcome.counts = session.reportedCounts();
        outcome.rows = session.collectResults();
        outcome.keyword = keyword;
        outcome.page = start.page;
        outcome.pageLabel = start.pageLabel;
    }
    if (command.json)
        printJson(out, outcome);
    else
        printTable(out, outcome);
    return 0;
}

}  // namespace musha::cli
