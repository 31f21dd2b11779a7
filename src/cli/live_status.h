// The six sources' progress on one terminal line, rewritten as each source reports.
//
//   LiveStatus status(std::cerr, enabled);   // enabled: stderr is a terminal and the output is not JSON
//   SearchSession session(settings, status);
//
// Disabled, it writes nothing. Its callbacks run on worker threads; the session serialises them.
#pragma once

#include <array>
#include <ostream>
#include <string>

#include "core/session_observer.h"

namespace musha::cli {

class LiveStatus : public SessionObserver {
public:
    LiveStatus(std::ostream& out, bool enabled);

    void cycleStarted(std::uint64_t cycle, int page, const Text& pageLabel) override;
    void sourceReported(std::uint64_t cycle, SourceId id, int count) override;
    void rowsCollated(std::uint64_t cycle, const std::vector<ResultRow>& rows) override;

private:
    void draw();

    std::ostream& out_;
    const bool enabled_;
    std::string pageLabel_;                       // UTF-8
    std::array<std::string, kSourceCount> status_;  // UTF-8
};

}  // namespace musha::cli
