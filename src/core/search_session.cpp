/*
 * Runs search cycles. Each cycle builds one request per source and starts a jthread worker for
 * each, and the workers' results are gathered under mutex_ into per-source slots, counts and
 * failure texts. Every cycle gets a number, and a report or page-arrival notice counts only while
 * the session is not closing, the cycle is open and the number is current, so a superseded cycle's
 * results vanish. Opening a cycle first asks all workers to stop and joins the finished or older
 * ones. collectResults stops the workers, closes the cycle and collates its slots. Observer calls
 * are made while mutex_ is held.
 */
#include "core/search_session.h"

#include <algorithm>

#include "core/collation.h"
#include "core/status_text.h"

namespace musha {

SearchSession::SearchSession(SessionSettings settings, SessionObserver& observer)
    : settings_(std::move(settings)),
      observer_(observer),
      slots_(settings_.sites.sourceCount()),
      counts_(settings_.sites.sourceCount()),
      failures_(settings_.sites.sourceCount()) {}

SearchSession::~SearchSession() {
    {
        std::lock_guard lock(mutex_);
        // closing_ is set before the workers are joined, so a report arriving during the joins is
        // dropped in accept.
        closing_ = true;  // whatever is still running reports into nothing
    }
    // Each jthread's destructor requests a stop and joins the thread.
    workers_.clear();  // joins
}

CycleStart SearchSession::startSearch(std::string_view keyword) { return openCycle(CycleKind::NewSearch, 1, keyword); }

CycleStart SearchSession::nextPage(std::string_view keyword) { return turnToPage(page() + 1, keyword); }

CycleStart SearchSession::previousPage(std::string_view keyword) {
    const int current = page();
    // Before the first page nothing changes: no cycle opens, the workers keep running and the
    // refusal carries the current page.
    if (current <= 1) {
        CycleStart refused;
        refused.refusal = Text(kFirstPageMessage);
        refused.page = current;
        return refused;
    }
    return turnToPage(current - 1, keyword);
}

CycleStart SearchSession::turnToPage(int page, std::string_view keyword) {
    // Pages below 1 are clamped, so a jump to page 0 opens page 1.
    return openCycle(CycleKind::PageTurn, std::max(page, 1), keyword);
}

CycleStart SearchSession::openCycle(CycleKind kind, int page, std::string_view keyword) {
    // currentCycle()+1 is the number that ++cycle_ issues below, provided cycles are opened from
    // one thread.
    supersedeWorkers(currentCycle() + 1);
    CycleStart start;
    start.started = true;
    start.page = page;
    start.pageLabel = pageLabel(page);
    // The requests are built outside the lock from the keyword and the site configuration.
    start.requests = cycleRequests(kind, page, keyword, settings_.sites);
    {
        std::lock_guard lock(mutex_);
        page_ = page;
        start.cycle = ++cycle_;
        open_ = true;
        // All per-source state is reset to the source count, so every source shows as not reported
        // in the new cycle.
        slots_.assign(settings_.sites.sourceCount(), SourceSlot{});
        counts_.assign(settings_.sites.sourceCount(), std::nullopt);
        failures_.assign(settings_.sites.sourceCount(), std::string());
        // cycleStarted is sent under the lock, so no report of the new cycle can reach the
        // observer before it.
        observer_.cycleStarted(start.cycle, page, start.pageLabel);
    }
    // Workers start only after the lock is released and cycle_ already holds the new number.
    for (const SourceRequest& request : start.requests) startWorker(request, start.cycle);
    return start;
}

void SearchSession::startWorker(const SourceRequest& request, std::uint64_t cycle) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    const std::string host = settings_.sites.host(request.id);
    const FetchSettings fetch{settings_.sites.proxyOrNone(), settings_.limits};
    workers_.push_back(Worker{cycle,
                              std::jthread([this, request, host, fetch, cycle, done](std::stop_token stop) {
                                  // The stop token is passed into the fetch limits, so a fetch can
                                  // see that the worker was asked to stop.
                                  const FetchSettings stoppable{fetch.proxy, withStop(fetch.limits, stop)};
                                  const auto arrived = [this, cycle, id = request.id] { pageArrived(cycle, id); };
                                  const SourceDefinition& source = settings_.sites.source(request.id);
                                  SourceResult result =
                                      settings_.worker ? settings_.worker(request, source, host, stoppable, arrived)
                                                       : SourceResult{request.id, {}, {}, {}};
                                  // A stopped worker never reports. done is set in every case so
                                  // that workersRunning and supersedeWorkers can tell the thread
                                  // has ended.
                                  if (!stop.stop_requested()) accept(cycle, std::move(result));
                                  done->store(true);
                              }),
                              done});
}

void SearchSession::pageArrived(std::uint64_t cycle, SourceId id) {
    // Only sources whose definition empties the list send listEmptied, and only for the current
    // open cycle.
    if (!settings_.sites.source(id).emptiesList) return;
    std::lock_guard lock(mutex_);
    if (closing_ || !open_ || cycle != cycle_) return;
    observer_.listEmptied(cycle);
}

void SearchSession::accept(std::uint64_t cycle, SourceResult result) {
    std::lock_guard lock(mutex_);
    if (closing_ || !open_ || cycle != cycle_) return;  // late: discarded without any effect
    const std::size_t i = indexOf(result.id);
    // A failure drops the page and matches, so a failed source is counted as 0 matches and keeps
    // only its failure text.
    if (!result.failure.empty()) result = SourceResult{result.id, {}, {}, std::move(result.failure)};
    const int count = result.matches.count();
    slots_[i].text = std::move(result.page);
    slots_[i].matches = std::move(result.matches);
    counts_[i] = count;
    failures_[i] = std::move(result.failure);
    observer_.sourceReported(cycle, result.id, count);
    // This wakes waitUntilAllReported so it can recheck the counts.
    reported_.notify_all();
}

std::vector<ResultRow> SearchSession::collectResults() {
    stopWorkers();  // whatever they bring now would be discarded
    // collationMutex_ keeps two collections from running at once. mutex_ alone is not held around
    // stopWorkers.
    std::lock_guard collating(collationMutex_);
    std::uint64_t cycle = 0;
    std::vector<ResultRow> rows;
    {
        // Collated in place, under the lock: no copy of pages that may be tens of megabytes. A worker that
        // reports meanwhile waits, then finds its cycle closed and is discarded. Sources that have not
        // reported hold an empty slot.
        std::lock_guard lock(mutex_);
        open_ = false;
        cycle = cycle_;
        rows = collateRows(slots_, *settings_.sites.sources);
    }
    observer_.rowsCollated(cycle, rows);
    return rows;
}

int SearchSession::page() const {
    std::lock_guard lock(mutex_);
    return page_;
}

std::uint64_t SearchSession::currentCycle() const {
    std::lock_guard lock(mutex_);
    return cycle_;
}

bool SearchSession::cycleOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

std::vector<Text> SearchSession::statusTexts() const {
    std::vector<Text> texts;
    for (const std::optional<int>& count : reportedCounts())
        texts.push_back(count ? reportStatus(*count) : Text(kFetchingStatus));
    return texts;
}

std::vector<std::optional<int>> SearchSession::reportedCounts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

std::vector<std::string> SearchSession::failures() const {
    std::lock_guard lock(mutex_);
    return failures_;
}

bool SearchSession::allReported() const {
    std::lock_guard lock(mutex_);
    // With no sources at all, this is true at once.
    return std::all_of(counts_.begin(), counts_.end(), [](const auto& c) { return c.has_value(); });
}

bool SearchSession::waitUntilAllReported(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // Returns false when the timeout passes with some source still unreported.
    return reported_.wait_for(lock, timeout, [this] {
        return std::all_of(counts_.begin(), counts_.end(), [](const auto& c) { return c.has_value(); });
    });
}

std::size_t SearchSession::workersRunning() const {
    return static_cast<std::size_t>(
        std::count_if(workers_.begin(), workers_.end(), [](const Worker& w) { return !w.done->load(); }));
}

void SearchSession::stopWorkers() {
    for (Worker& worker : workers_) worker.thread.request_stop();
}

void SearchSession::supersedeWorkers(std::uint64_t newCycle) {
    stopWorkers();
    // Joins the finished workers, and those of every cycle before the one being superseded now: asked to
    // stop an action ago, they have ended or are about to, and joining them keeps the threads bounded.
    std::erase_if(workers_, [newCycle](const Worker& w) { return w.done->load() || w.cycle + 1 < newCycle; });
}

}  // namespace musha
