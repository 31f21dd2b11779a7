// SPDX-License-Identifier: GPL-3.0-or-later
// The sources' progress on one terminal line, rewritten as each source reports.
//
//   LiveStatus status(std::cerr, enabled, config.sources);   // enabled: stderr is a terminal, output not JSON
//   SearchSession session(settings, status);
//
// Disabled, it writes nothing. Its callbacks run on worker threads; the session serialises them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "search/session_observer.h"
#include "sources/source_catalog.h"

namespace musha::cli {

class LiveStatus : public SessionObserver {
public:
    // `sources` is the catalog the session searches: the line names them in its order.
    LiveStatus(std::ostream& out, bool enabled, const SourceCatalog& sources);

    void cycleStarted(std::uint64_t cycle, int page, const Text& pageLabel) override;
    void sourceReported(std::uint64_t cycle, std::size_t source, int count) override;
    void rowsCollated(std::uint64_t cycle, const std::vector<ResultRow>& rows) override;

private:
    void draw();

    std::ostream& out_;
    const bool enabled_;
    const std::vector<std::string> names_;  // UTF-8, by place in the catalog
    std::string pageLabel_;                 // UTF-8
    std::vector<std::string> status_;       // UTF-8, by place in the catalog
};

}  // namespace musha::cli
