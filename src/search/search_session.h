// SPDX-License-Identifier: GPL-3.0-or-later
// SearchSession: the state of the current search and its fetch cycles.
//
//   Observer observer;                                   // a SessionObserver
//   SearchSession session(pipelineSessionSettings(config), observer);   // search/session_settings.h
//   session.startSearch(keyword);                        // returns at once; one worker per source fetches
//   session.waitUntilAllReported(std::chrono::seconds(90));
//   std::vector<ResultRow> rows = session.collectResults();
//
// Every action (startSearch, nextPage, an allowed previousPage, turnToPage) opens a new cycle: a new cycle
// number, every source's rows dropped, every status "正在获取...", and one worker per source started at
// once, each on a thread of its own, in the order of cycleRequests. A worker gets its request, the keyword already in
// it, and its cycle number by value, and hands back a result of its own; the session accepts it only while
// its cycle is open, and then the source's rows and status change. A late worker of an earlier cycle, or
// one that reports after collectResults closed its cycle, changes nothing at all.
//
// Superseded work ends at once: a new action asks every worker of the earlier cycles to stop, and
// collectResults every worker of the cycle it closes; a worker asked to stop ends its request, its
// clean-up and its matching within moments and hands in nothing. A worker owns what it touches (its
// request, its definition, the reports it writes to), so nothing waits for it: an action waits at most
// kSupersedeGrace for the workers of the cycles before the last, and leaves those still ending to end on
// their own. At most kMaxUnfinishedWorkers run at once; past that, a new cycle's source fails at once
// rather than start another thread, as does a source whose thread cannot be started. Destroying the
// session stops every worker and waits at most kEndGrace for them.
//
// A worker whose pipeline throws (out of memory, say) reports its source as failed with the reason.
//
// New settings (another configuration, say) are given with replaceSettings and taken by the next action that
// opens a cycle; the cycle open until then, and every worker already started, keep the ones they began with.
//
// The actions and collectResults are called from one front-end thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "config/site_config.h"
#include "net/http_limits.h"
#include "search/back_off.h"
#include "search/cycle_requests.h"
#include "search/session_observer.h"
#include "sources/result_row.h"
#include "sources/source_worker.h"
#include "text/gbk_text.h"

namespace musha {

struct SessionSettings {
    SiteConfig sites = defaultSiteConfig();
    HttpLimits limits;    // for every request of the workers
    SourceWorker worker;  // what each worker runs; an empty one reports every source with nothing found
    // Set: a source that failed again and again is not asked until its wait is over (back_off.h), and every
    // source's outcome is counted there. None: every source is asked every time.
    std::shared_ptr<BackOff> backOff{};
    // Set: what endpoints said of their rows per request, learnt on their first search and kept by every
    // session made from these settings (page_size_memory.h). None: they are never asked.
    std::shared_ptr<PageSizeMemory> pageSizes{};
};

// What an action did.
struct CycleStart {
    bool started = false;  // false: refused, nothing changed and no worker started
    Text refusal;          // "已是第一页" for a refused previousPage
    std::uint64_t cycle = 0;
    int page = 0;
    Text pageLabel;                       // "第N页资源结果"
    std::vector<SourceRequest> requests;  // in the order the workers started
};

class SearchSession {
public:
    static constexpr std::chrono::milliseconds kSupersedeGrace{100};
    static constexpr std::chrono::milliseconds kEndGrace{1'000};
    static constexpr std::size_t kMaxUnfinishedWorkers = 256;

    SearchSession(SessionSettings settings, SessionObserver& observer);
    ~SearchSession();
    SearchSession(const SearchSession&) = delete;
    SearchSession& operator=(const SearchSession&) = delete;

    // `keyword` is the GBK text of the keyword box, read once by the front end for the whole action.
    CycleStart startSearch(std::string_view keyword);
    CycleStart nextPage(std::string_view keyword);
    CycleStart previousPage(std::string_view keyword);  // refused (kFirstPageMessage) when page <= 1
    // A page-turn cycle for `page` (>= 1): the addresses nextPage would write on reaching that page.
    CycleStart turnToPage(int page, std::string_view keyword);

    // The next action that opens a cycle runs with `settings`: its sources, limits, worker, back-off and
    // page sizes. Until then the session and its open cycle keep the settings they have; a later call
    // before that action replaces the earlier one.
    void replaceSettings(SessionSettings settings);

    // Collates the sources that reported in the current cycle and closes it: workers still running
    // become late and are discarded. Two collations never interleave.
    std::vector<ResultRow> collectResults();

    int page() const;
    std::uint64_t currentCycle() const;
    bool cycleOpen() const;
    // The sources searched in the current cycle (before the first, those of the settings the session was
    // made with), in catalog order: the per-source answers below follow this order.
    const SourceCatalog& sources() const { return settings_.sites.sources; }
    // Per source: the status text, "正在获取..." or "得到结果N条".
    std::vector<Text> statusTexts() const;
    // Per source: the count it reported in the current cycle, or nullopt while it has not.
    std::vector<std::optional<int>> reportedCounts() const;
    // Per source: why it failed in the current cycle (SourceResult::failure); "" when it did not, or has
    // not reported. A failed source reports a count of 0.
    std::vector<std::string> failures() const;
    // Per source: how its part of the current cycle ended (source_outcome.h), nullopt while it has not
    // reported. A failed source's outcome carries its failure as the error.
    std::vector<std::optional<SourceOutcome>> outcomes() const;
    bool allReported() const;
    // Blocks until every source of the current cycle has reported or `timeout` passed; true if all did.
    bool waitUntilAllReported(std::chrono::milliseconds timeout) const;
    // The workers, of any cycle, that have not yet handed in their result (front-end thread only).
    std::size_t workersRunning() const;
    // Asks every worker to stop and waits at most `grace` for them; the number still running, which then
    // end on their own (front-end thread only). A program that ends with some still running must end
    // without running static destructors (std::_Exit), which they may still be using.
    std::size_t stopAllWorkers(std::chrono::milliseconds grace);

private:
    struct Reports;  // what the workers write to, shared with them: they may outlive the session
    struct Worker {
        std::uint64_t cycle = 0;
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    CycleStart openCycle(CycleKind kind, int page, std::string_view keyword);
    void startWorker(const SourceRequest& request, std::uint64_t cycle);
    void supersedeWorkers(std::uint64_t newCycle);
    void stopWorkers();
    // Waits at most `grace` for the workers `ending` picks to end, then joins every worker that has.
    template <typename Pick>
    void reapWorkers(std::chrono::milliseconds grace, Pick ending);

    SessionSettings settings_;                     // those of the current cycle
    std::optional<SessionSettings> nextSettings_;  // replaceSettings: taken when the next cycle opens
    const std::shared_ptr<Reports> reports_;

    std::mutex collationMutex_;
    std::vector<Worker> workers_;  // touched by the front-end thread only
};

}  // namespace musha
