// SPDX-License-Identifier: GPL-3.0-or-later
// What a SearchSession tells its front end. Every event carries the number of the cycle it belongs to; a
// front end that queues events to its own thread applies only those of the cycle it last saw start.
//
// Threads: cycleStarted runs on the thread that called the action, before any worker of the cycle
// starts; sourceFinished, sourceReported and listEmptied run on the reporting worker's thread; rowsCollated on the thread
// that called collectResults. Worker events are delivered with the session's lock held, and only while
// their cycle is open, so none of them arrives after the next cycle has started or after the cycle was
// collected. An observer must therefore return quickly and must not call back into the session (a GUI
// posts the event to its own thread; a terminal front end writes a line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sources/result_row.h"
#include "sources/source_outcome.h"
#include "text/gbk_text.h"

namespace musha {

class SessionObserver {
public:
    virtual ~SessionObserver() = default;

    // A new fetch cycle: every source's status reads "正在获取...", the page label is `pageLabel`.
    virtual void cycleStarted(std::uint64_t cycle, int page, const Text& pageLabel);
    // How the source at place `source` ended (source_outcome.h): told just before its sourceReported.
    virtual void sourceFinished(std::uint64_t cycle, std::size_t source, const SourceOutcome& outcome);
    // The source at place `source` of the catalog reported: its status now reads reportStatus(count).
    virtual void sourceReported(std::uint64_t cycle, std::size_t source, int count);
    // The page of a source whose definition empties the list arrived (章鱼's): the result list is emptied.
    virtual void listEmptied(std::uint64_t cycle);
    // The cycle was collated into `rows` and closed.
    virtual void rowsCollated(std::uint64_t cycle, const std::vector<ResultRow>& rows);
};

}  // namespace musha
