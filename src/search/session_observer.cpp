// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/session_observer.h"

namespace musha {

// Every event does nothing by default, so an observer overrides only the events it needs and the
// others return at once.
void SessionObserver::cycleStarted(std::uint64_t, int, const Text&) {}
void SessionObserver::sourceFinished(std::uint64_t, std::size_t, const SourceOutcome&) {}
void SessionObserver::sourceReported(std::uint64_t, std::size_t, int) {}
void SessionObserver::listEmptied(std::uint64_t) {}
void SessionObserver::rowsCollated(std::uint64_t, const std::vector<ResultRow>&) {}

}  // namespace musha
