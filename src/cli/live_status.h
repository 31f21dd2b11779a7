// The sources' progress on one terminal line, rewritten as each source reports.
//
//   LiveStatus status(std::cerr, enabled);   // enabled: stderr is a terminal and the output is not JSON
//   SearchSession session(settings, status);
//
// Disabled, it writes nothing. Its callbacks run on worker threads; the session serialises them.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "search/session_observer.h"
#include "sources/source_catalog.h"

namespace musha::cli {

class LiveStatus : public SessionObserver {
public:
    // `sources` names the sources, by SourceId.
    LiveStatus(std::ostream& out, bool enabled, std::shared_ptr<const SourceCatalog> sources = builtinCatalog());

    void cycleStarted(std::uint64_t cycle, int page, const Text& pageLabel) override;
    void sourceReported(std::uint64_t cycle, SourceId id, int count) override;
    void rowsCollated(std::uint64_t cycle, const std::vector<ResultRow>& rows) override;

private:
    void draw();

    std::ostream& out_;
    const bool enabled_;
    const std::shared_ptr<const SourceCatalog> sources_;
    std::string pageLabel_;            // UTF-8
    std::vector<std::string> status_;  // UTF-8, by SourceId
};

}  // namespace musha::cli
