// SPDX-License-Identifier: GPL-3.0-or-later
// The result list with 10,000 hits per site (60,000 rows): what sorting (by size, title and seeders), one
// filter keystroke and merging cost next to the collation of the same rows, measured in one run; and the
// window's work from the poll tick that collates to the list painted, next to the core's collation of the
// same pages. The collation here is the work from the six pages' matches to the list's rows: the rows made
// from the matches (which the workers now do, sizes cut included) and joined in catalog order. The goal for
// every figure is at most twice the collation.
//
//   list-bench [RUNS]        (QT_QPA_PLATFORM=offscreen; prints a markdown table)
//
// The pages are the simulator's pages for "abc" with shared info-hashes (so merging has work to do),
// decoded, cleaned and matched by each source's definition as a worker would; the window searches the
// same simulator. The six pages give no seeders: for sorting by them the collated rows get a spread of
// seeders (every tenth unknown, as a mix of sources leaves some), and the window's list is given those
// rows with its 做种 column shown. Each figure is the fastest of RUNS runs (5 by default).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "config/config_file.h"
#include "results/row_arrangement.h"
#include "results/same_torrent.h"
#include "search/collation.h"
#include "search/session_settings.h"
#include "search/status_text.h"
#include "sim/site_pages.h"
#include "sim/site_simulator.h"
#include "sources/builtin_sources.h"
#include "sources/pattern_reader.h"
#include "ui/desktop_engine.h"
#include "ui/gbk_qstring.h"
#include "ui/list_controls.h"
#include "ui/main_window.h"

namespace {

using namespace musha;

constexpr int kHitsPerSite = 10'000;
constexpr const char* kKeyword = "abc";

double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The fastest of `runs` runs of `work`, after `prepare` (not timed) before each.
double fastest(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        prepare();
        best = std::min(best, millisecondsOf(work));
    }
    return best;
}

// The six sources' pages, each cleaned and matched by its built-in definition, in catalog order.
struct MatchedPage {
    const SourceDefinition* definition;
    PageMatches matches;
};

std::vector<MatchedPage> simulatedPages(const sim::SiteSimulator& sites) {
    std::vector<MatchedPage> pages;
    for (sim::Site id : sim::kSites) {
        const SourceDefinition* definition = builtinDefinition(sim::sourceId(id));
        const std::string host = sites.host(id);
        const auto hits = sim::generateHits(id, kKeyword, 1, kHitsPerSite, true);
        const std::string page = sim::renderSearchPage(id, {host, kKeyword, 1}, hits);
        pages.push_back({definition, processSourcePage(*definition, page, host)});
    }
    return pages;
}

// The list's rows from the pages' matches: each source's rows, then joined in catalog order.
std::vector<ResultRow> collatePages(const std::vector<MatchedPage>& pages) {
    std::vector<std::vector<ResultRow>> bySource(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i)
        appendSourceRows(*pages[i].definition, pages[i].matches.page, pages[i].matches.matches, bySource[i]);
    return collateRows(bySource);
}

// `rows` with seeders as rows of a source that gives them: spread over 0..19,999, every tenth unknown.
std::vector<ResultRow> withSeeders(std::vector<ResultRow> rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (i % 10 != 0) rows[i].seeders = static_cast<std::int64_t>((i * 2654435761u) % 20'000);
    return rows;
}

void row(const char* what, double ms, double collationMs) {
    const double ratio = ms / collationMs;
    std::printf("| %s | %.1f | %.2f | <= 2 %s |\n", what, ms, ratio, ratio <= 2 ? "met" : "NOT MET");
}

// The window after a search of the simulator whose sources have all reported, the poll not yet ticked.
bool searchReported(MainWindow& window, SearchSession& session) {
    window.编辑框1->setText(kKeyword);
    window.startSearch();
    window.时钟1.stop();  // the benchmark ticks the poll itself
    if (!session.waitUntilAllReported(std::chrono::minutes(2))) return false;
    const auto reported = [&] {
        for (sim::Site id : sim::kSites)
            if (window.statusLabel(sim::sourceId(id))->text() == fromGbk(kFetchingStatus)) return false;
        return true;
    };
    // The reports reach the status labels through queued signals.
    QElapsedTimer clock;
    clock.start();
    while (!reported()) {
        if (clock.elapsed() > 60'000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Unlike the program, no tuneAllocatorForLargePages: with it every row vector is fresh memory, whose
    // page faults on this machine outweigh the work and flatter every ratio. Here, as in the report's
    // pipeline section, the work is measured on memory already touched.
    QApplication app(argc, argv);
    // Showing the 做种 column keeps the list's columns in the state folder: one of the benchmark's own.
    const QTemporaryDir state;
    qputenv("XDG_STATE_HOME", state.path().toUtf8());
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    sim::SiteSimulator sites;
    for (sim::Site id : sim::kSites) sites.setBehaviour(id, {.hits = kHitsPerSite, .sharedHashes = true});
    const std::vector<MatchedPage> pages = simulatedPages(sites);

    // The core, on the same rows.
    std::vector<ResultRow> rows;
    const double collation = fastest(runs, [&] { rows.clear(); }, [&] { rows = collatePages(pages); });
    std::vector<std::size_t> shown;
    const auto keep = [&] { shown.clear(); };
    const double sortSize = fastest(runs, keep, [&] { shown = arrangeRows(rows, {}, {SortColumn::Size, false}); });
    const double sortTitle = fastest(runs, keep, [&] { shown = arrangeRows(rows, {}, {SortColumn::Title, false}); });
    const std::vector<ResultRow> seeded = withSeeders(rows);
    const double sortSeeders =
        fastest(runs, keep, [&] { shown = arrangeRows(seeded, {}, {SortColumn::Seeders, false}); });
    const double filter = fastest(runs, keep, [&] { shown = arrangeRows(rows, parseFilterWords("abc 1"), {}); });
    MergedRows merged;
    const double merge = fastest(runs, [&] { merged = MergedRows{}; }, [&] { merged = mergeSameTorrent(rows); });

    // The window: a search of the simulator, then the poll tick that collates, to the list painted.
    SiteConfig config = parseSiteConfig(sites.configToml(), "simulator");
    config.keepHistory = false;  // the benchmark's searches are nobody's history
    DesktopEngine engine(pipelineSessionSettings(config));
    MainWindow window(engine);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    // Each run also collates the same pages in the core just before the tick, on memory in the same state.
    double tick = 1e300, tickCollation = 1e300;
    for (int run = 0; run < runs; ++run) {
        if (!searchReported(window, engine.session)) {
            std::fprintf(stderr, "list-bench: the simulated search did not report\n");
            return 1;
        }
        std::vector<ResultRow> collated;
        tickCollation = std::min(tickCollation, millisecondsOf([&] { collated = collatePages(pages); }));
        collated = {};
        tick = std::min(tick, millisecondsOf([&] {
                            window.pollSources();
                            window.repaint();
                        }));
    }
    const std::size_t shownRows = static_cast<std::size_t>(window.超级列表框1->rowCount());
    ListControls& controls = *window.listControls();
    const auto reset = [&] { window.超级列表框1->setArrangement({}); };
    const double windowSort = fastest(runs, reset, [&] {
        controls.sortBy(SortColumn::Size);
        window.repaint();
    });
    controls.showFilter();
    const double windowFilter = fastest(runs, [&] { controls.filterField()->setText("abc "); }, [&] {
        controls.filterField()->insert("1");
        window.repaint();
    });
    controls.hideFilter();
    const double windowMerge = fastest(runs, reset, [&] {
        controls.setMerging(true);
        window.repaint();
    });
    // The same rows with seeders, the 做种 column shown.
    window.超级列表框1->clear();
    window.超级列表框1->appendRows(seeded);
    controls.columns()->setShown(kSeedersColumn, true);
    const double windowSeeders = fastest(runs, reset, [&] {
        controls.sortBy(SortColumn::Seeders);
        window.repaint();
    });

    std::printf("## The result list with %d hits per site (%zu rows; the window shows %zu)\n\n", kHitsPerSite,
                rows.size(), shownRows);
    std::printf("| work | ms | / collation | goal |\n|---|---:|---:|---|\n");
    std::printf("| collation of the six pages (core) | %.1f | 1.00 | |\n", collation);
    row("sort by size (core)", sortSize, collation);
    row("sort by title (core)", sortTitle, collation);
    row("sort by seeders (core)", sortSeeders, collation);
    row("one filter keystroke (core)", filter, collation);
    row("merge by info-hash (core)", merge, collation);
    std::printf("| collation of the six pages (core), beside each poll tick | %.1f | 1.00 | |\n", tickCollation);
    row("window: poll tick that collates, to the list painted", tick, tickCollation);
    row("window: a click on 大 小, to the list painted", windowSort, collation);
    row("window: a click on 做种, to the list painted", windowSeeders, collation);
    row("window: one filter keystroke, to the list painted", windowFilter, collation);
    row("window: 合并相同资源, to the list painted", windowMerge, collation);
    std::printf("\n%zu rows merged into others.\n", merged.mergedAway);
    return 0;
}
