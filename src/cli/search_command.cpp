#include "cli/search_command.h"

#include <unistd.h>

#include <memory>

#include "cli/live_status.h"
#include "cli/result_output.h"
#include "core/config_file.h"
#include "core/search_session.h"
#include "sim/site_simulator.h"
#include "text/encoding.h"

namespace musha::cli {

namespace {

// Longer than any request can last (every request ends within HttpLimits::totalTimeout).
constexpr std::chrono::minutes kReportGuard{5};

}  // namespace

int runSearch(const SearchCommand& command, std::ostream& out, std::ostream& err) {
    std::unique_ptr<sim::SiteSimulator> simulator;
    SessionSettings settings;
    if (command.demo) {
        try {
            simulator = std::make_unique<sim::SiteSimulator>();
        } catch (const std::exception& e) {
            err << "musha-cli: cannot start the site simulator: " << e.what() << "\n";
            return 1;
        }
        settings.sites = parseSiteConfig(simulator->configToml(), "<demo sites>");
    } else {
        settings.sites = loadSiteConfig(command.configPath, environmentVariable);
    }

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
