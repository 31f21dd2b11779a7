// SPDX-License-Identifier: GPL-3.0-or-later
// A SessionObserver for tests: every event the session tells it, in order, from any thread.
//
//   SessionRecorder recorder(settings.sites.sources);   // reports name their source by id
//   SearchSession session(settings, recorder);
//   recorder.lines();          // "start 1 page 1", "report 1 octopus 20", "emptied 1", "rows 1 120"
//   recorder.cyclesOf("emptied");
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "search/session_observer.h"
#include "sources/source_catalog.h"

namespace musha::test {

class SessionRecorder : public SessionObserver {
public:
    struct Event {
        std::string kind;    // start, report, emptied, rows
        std::uint64_t cycle;
        std::string detail;  // "page N"; "<source> <count>"; ""; "<rows>"
    };

    // With `sources`, a report names its source by id; without, by its place in the catalog.
    explicit SessionRecorder(SourceCatalog sources = {}) : sources_(std::move(sources)) {}

    void cycleStarted(std::uint64_t cycle, int page, const Text&) override {
        add("start", cycle, "page " + std::to_string(page));
    }
    void sourceReported(std::uint64_t cycle, std::size_t source, int count) override {
        const std::string name = source < sources_.size() ? sources_[source].id() : std::to_string(source);
        add("report", cycle, name + " " + std::to_string(count));
    }
    void listEmptied(std::uint64_t cycle) override { add("emptied", cycle, ""); }
    void rowsCollated(std::uint64_t cycle, const std::vector<ResultRow>& rows) override {
        add("rows", cycle, std::to_string(rows.size()));
    }

    std::vector<Event> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

    // Each event as "kind cycle detail".
    std::vector<std::string> lines() const {
        std::vector<std::string> lines;
        for (const Event& e : events())
            lines.push_back(e.kind + " " + std::to_string(e.cycle) + (e.detail.empty() ? "" : " " + e.detail));
        return lines;
    }

    // The cycles of the events of `kind`, in order.
    std::vector<std::uint64_t> cyclesOf(std::string_view kind) const {
        std::vector<std::uint64_t> cycles;
        for (const Event& e : events())
            if (e.kind == kind) cycles.push_back(e.cycle);
        return cycles;
    }

private:
    void add(std::string kind, std::uint64_t cycle, std::string detail) {
        std::lock_guard lock(mutex_);
        events_.push_back({std::move(kind), cycle, std::move(detail)});
    }

    const SourceCatalog sources_;
    mutable std::mutex mutex_;
    std::vector<Event> events_;
};

}  // namespace musha::test
