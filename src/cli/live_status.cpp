#include "cli/live_status.h"

#include "search/status_text.h"
#include "text/encoding.h"

namespace musha::cli {

LiveStatus::LiveStatus(std::ostream& out, bool enabled, std::shared_ptr<const SourceCatalog> sources)
    : out_(out), enabled_(enabled), sources_(std::move(sources)), status_(sources_->size()) {}

void LiveStatus::cycleStarted(std::uint64_t, int, const Text& pageLabel) {
    pageLabel_ = gbkAsUtf8(pageLabel);
    status_.assign(sources_->size(), gbkAsUtf8(kFetchingStatus));
    draw();
}

void LiveStatus::sourceReported(std::uint64_t, SourceId id, int count) {
    status_[indexOf(id)] = gbkAsUtf8(reportStatus(count));
    draw();
}

void LiveStatus::rowsCollated(std::uint64_t, const std::vector<ResultRow>&) {
    if (!enabled_) return;
    out_ << "\r\x1b[K" << std::flush;  // the table replaces the progress line
}

void LiveStatus::draw() {
    if (!enabled_) return;
    std::string line = "\r\x1b[K" + pageLabel_;
    for (SourceId id : catalogIds(*sources_))
        line += "  " + gbkAsUtf8((*sources_)[indexOf(id)].name) + " " + status_[indexOf(id)];
    out_ << line << std::flush;
}

}  // namespace musha::cli
