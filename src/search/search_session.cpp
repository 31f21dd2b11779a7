// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/search_session.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "search/collation.h"
#include "search/status_text.h"

namespace musha {

// The state the workers report into. The session and every worker it started hold it, so a worker left
// to end on its own after the session is gone still writes to something alive; `closing` then makes sure
// it reaches no observer.
struct SearchSession::Reports {
    Reports(SessionObserver& observer, std::size_t sources)
        : observer(observer), rows(sources), counts(sources), failures(sources), outcomes(sources) {}

    // A worker's page arrived: the list is emptied when its source says so and its cycle is open.
    void pageArrived(std::uint64_t ofCycle) {
        std::lock_guard lock(mutex);
        if (closing || !open || ofCycle != cycle) return;
        observer.listEmptied(ofCycle);
    }

    // Accepts a worker's result only while its cycle is open; a late one changes nothing at all.
    void accept(std::uint64_t ofCycle, SourceResult result) {
        std::lock_guard lock(mutex);
        if (closing || !open || ofCycle != cycle) return;
        const std::size_t i = result.source;
        if (i >= rows.size()) return;
        if (!result.failure.empty()) result.rows.clear();  // a failed source brings no rows
        const int count = static_cast<int>(result.rows.size());
        SourceOutcome& outcome = result.outcome;
        // A worker that said nothing of its outcome: rows as it gave them, or failed with its failure.
        if (!result.failure.empty() && outcome.gaveRows()) {
            outcome.kind = OutcomeKind::Failed;
            outcome.error = result.failure;
        }
        outcome.count = count;
        rows[i] = std::move(result.rows);
        counts[i] = count;
        failures[i] = std::move(result.failure);
        outcomes[i] = outcome;
        observer.sourceFinished(ofCycle, i, outcome);
        observer.sourceReported(ofCycle, i, count);
        changed.notify_all();
    }

    // A worker has ended, whatever became of its result.
    void workerEnded(std::atomic<bool>& done) {
        std::lock_guard lock(mutex);
        done.store(true);
        changed.notify_all();
    }

    bool allReported() const {
        return std::all_of(counts.begin(), counts.end(), [](const auto& c) { return c.has_value(); });
    }

    SessionObserver& observer;
    mutable std::mutex mutex;  // guards everything below
    mutable std::condition_variable changed;  // a source reported or a worker ended
    int page = 0;
    std::uint64_t cycle = 0;
    bool open = false;
    bool closing = false;  // the session is gone or going: nothing reaches the observer any more
    // Per source, by its place in the catalog:
    std::vector<std::vector<ResultRow>> rows;
    std::vector<std::optional<int>> counts;
    std::vector<std::string> failures;
    std::vector<std::optional<SourceOutcome>> outcomes;
};

namespace {

// What a worker's pipeline threw, as the line its source fails with.
SourceResult failedBy(std::size_t source, std::string why) { return SourceResult{source, {}, std::move(why)}; }

}  // namespace

SearchSession::SearchSession(SessionSettings settings, SessionObserver& observer)
    : settings_(std::move(settings)),
      reports_(std::make_shared<Reports>(observer, settings_.sites.sources.size())) {}

SearchSession::~SearchSession() {
    {
        std::lock_guard lock(reports_->mutex);
        reports_->closing = true;  // whatever is still running reports into nothing
    }
    stopAllWorkers(kEndGrace);
    for (Worker& worker : workers_) worker.thread.detach();  // they end on their own, holding what they use
}

CycleStart SearchSession::startSearch(std::string_view keyword) { return openCycle(CycleKind::NewSearch, 1, keyword); }

CycleStart SearchSession::nextPage(std::string_view keyword) { return turnToPage(page() + 1, keyword); }

CycleStart SearchSession::previousPage(std::string_view keyword) {
    const int current = page();
    if (current <= 1) {
        CycleStart refused;
        refused.refusal = Text(kFirstPageMessage);
        refused.page = current;
        return refused;
    }
    return turnToPage(current - 1, keyword);
}

CycleStart SearchSession::turnToPage(int page, std::string_view keyword) {
    return openCycle(CycleKind::PageTurn, std::max(page, 1), keyword);
}

void SearchSession::replaceSettings(SessionSettings settings) { nextSettings_ = std::move(settings); }

CycleStart SearchSession::openCycle(CycleKind kind, int page, std::string_view keyword) {
    supersedeWorkers(currentCycle() + 1);
    // The workers of earlier cycles hold copies of what they use: the settings can change under them.
    if (nextSettings_) {
        settings_ = std::move(*nextSettings_);
        nextSettings_.reset();
    }
    CycleStart start;
    start.started = true;
    start.page = page;
    start.pageLabel = pageLabel(page);
    start.requests = cycleRequests(kind, page, keyword, settings_.sites, settings_.pageSizes.get());
    {
        Reports& r = *reports_;
        std::lock_guard lock(r.mutex);
        r.page = page;
        start.cycle = ++r.cycle;
        r.open = true;
        const std::size_t sources = settings_.sites.sources.size();
        r.rows.assign(sources, {});
        r.counts.assign(sources, std::nullopt);
        r.failures.assign(sources, std::string());
        r.outcomes.assign(sources, std::nullopt);
        r.observer.cycleStarted(start.cycle, page, start.pageLabel);
    }
    for (const SourceRequest& request : start.requests) startWorker(request, start.cycle);
    return start;
}

void SearchSession::startWorker(const SourceRequest& request, std::uint64_t cycle) {
    const std::shared_ptr<BackOff>& backOff = settings_.backOff;
    if (backOff) {
        if (std::optional<std::string> skipped = backOff->skipReason(settings_.sites.sources.at(request.source).id())) {
            SourceResult result{request.source, {}, {}};
            result.outcome.kind = OutcomeKind::BackedOff;
            result.outcome.error = std::move(*skipped);
            reports_->accept(cycle, std::move(result));
            return;
        }
    }
    if (workersRunning() >= kMaxUnfinishedWorkers) {
        reports_->accept(cycle, failedBy(request.source, "not asked: too many earlier searches are still ending"));
        return;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Everything the worker uses is its own or shared with it, never the session's.
    auto work = [reports = reports_, worker = settings_.worker, source = settings_.sites.sources.at(request.source),
                 request, fetch = FetchSettings{settings_.sites.proxyOrNone(), settings_.limits, settings_.pageSizes}, cycle,
                 done, backOff](std::stop_token stop) {
        const FetchSettings stoppable{fetch.proxy, withStop(fetch.limits, stop), fetch.pageSizes};
        const auto arrived = [&] {
            if (source.definition->emptiesList) reports->pageArrived(cycle);
        };
        SourceResult result{request.source, {}, {}};
        const auto began = std::chrono::steady_clock::now();
        try {
            if (worker) result = worker(request, source, stoppable, arrived);
            result.source = request.source;  // the worker reports for the source it was started for
        } catch (const std::bad_alloc&) {
            result = failedBy(request.source, "out of memory while reading its page");
        } catch (const std::exception& error) {
            result = failedBy(request.source, error.what());
        }
        result.outcome.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
        if (backOff && !stop.stop_requested()) backOff->record(source.id(), result.outcome);
        if (!stop.stop_requested()) reports->accept(cycle, std::move(result));
        reports->workerEnded(*done);
    };
    try {
        workers_.push_back(Worker{cycle, std::jthread(std::move(work)), done});
    } catch (const std::system_error& error) {
        reports_->accept(cycle, failedBy(request.source, std::string("no thread could be started: ") + error.what()));
    }
}

std::vector<ResultRow> SearchSession::collectResults() {
    stopWorkers();  // whatever they bring now would be discarded
    std::lock_guard collating(collationMutex_);
    std::uint64_t cycle = 0;
    std::vector<ResultRow> rows;
    Reports& r = *reports_;
    {
        // Collated under the lock: a worker that reports meanwhile waits, then finds its cycle closed and is
        // discarded. Sources that have not reported have no rows.
        std::lock_guard lock(r.mutex);
        r.open = false;
        cycle = r.cycle;
        rows = collateRows(r.rows);
    }
    r.observer.rowsCollated(cycle, rows);
    return rows;
}

int SearchSession::page() const {
    std::lock_guard lock(reports_->mutex);
    return reports_->page;
}

std::uint64_t SearchSession::currentCycle() const {
    std::lock_guard lock(reports_->mutex);
    return reports_->cycle;
}

bool SearchSession::cycleOpen() const {
    std::lock_guard lock(reports_->mutex);
    return reports_->open;
}

std::vector<Text> SearchSession::statusTexts() const {
    std::vector<Text> texts;
    for (const std::optional<int>& count : reportedCounts())
        texts.push_back(count ? reportStatus(*count) : Text(kFetchingStatus));
    return texts;
}

std::vector<std::optional<int>> SearchSession::reportedCounts() const {
    std::lock_guard lock(reports_->mutex);
    return reports_->counts;
}

std::vector<std::string> SearchSession::failures() const {
    std::lock_guard lock(reports_->mutex);
    return reports_->failures;
}

std::vector<std::optional<SourceOutcome>> SearchSession::outcomes() const {
    std::lock_guard lock(reports_->mutex);
    return reports_->outcomes;
}

bool SearchSession::allReported() const {
    std::lock_guard lock(reports_->mutex);
    return reports_->allReported();
}

bool SearchSession::waitUntilAllReported(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(reports_->mutex);
    return reports_->changed.wait_for(lock, timeout, [this] { return reports_->allReported(); });
}

std::size_t SearchSession::workersRunning() const {
    return static_cast<std::size_t>(
        std::count_if(workers_.begin(), workers_.end(), [](const Worker& w) { return !w.done->load(); }));
}

void SearchSession::stopWorkers() {
    for (Worker& worker : workers_) worker.thread.request_stop();
}

template <typename Pick>
void SearchSession::reapWorkers(std::chrono::milliseconds grace, Pick ending) {
    {
        std::unique_lock lock(reports_->mutex);
        reports_->changed.wait_for(lock, grace, [&] {
            return std::none_of(workers_.begin(), workers_.end(),
                                [&](const Worker& w) { return ending(w) && !w.done->load(); });
        });
    }
    std::erase_if(workers_, [](const Worker& w) { return w.done->load(); });  // joins threads that have ended
}

std::size_t SearchSession::stopAllWorkers(std::chrono::milliseconds grace) {
    stopWorkers();
    reapWorkers(grace, [](const Worker&) { return true; });
    return workersRunning();
}

void SearchSession::supersedeWorkers(std::uint64_t newCycle) {
    stopWorkers();
    // The workers of every cycle before the one being superseded now were asked to stop an action ago:
    // they have ended or are about to. A short wait for them keeps the threads few however fast actions
    // follow each other, and one that is still busy is left to end on its own.
    reapWorkers(kSupersedeGrace, [newCycle](const Worker& w) { return w.cycle + 1 < newCycle; });
}

}  // namespace musha
