// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/live_status.h"

#include "search/status_text.h"
#include "text/encoding.h"

namespace musha::cli {

namespace {

// The names shown, by place; "" for a source turned off (or not asked), which the line leaves out.
std::vector<std::string> namesOf(const SourceCatalog& sources) {
    std::vector<std::string> names;
    for (const Source& source : sources) names.push_back(source.enabled ? gbkAsUtf8(source.name()) : std::string());
    return names;
}

}  // namespace

LiveStatus::LiveStatus(std::ostream& out, bool enabled, const SourceCatalog& sources)
    : out_(out), enabled_(enabled), names_(namesOf(sources)), status_(names_.size()) {}

void LiveStatus::cycleStarted(std::uint64_t, int, const Text& pageLabel) {
    pageLabel_ = gbkAsUtf8(pageLabel);
    status_.assign(names_.size(), gbkAsUtf8(kFetchingStatus));
    draw();
}

void LiveStatus::sourceReported(std::uint64_t, std::size_t source, int count) {
    status_[source] = gbkAsUtf8(reportStatus(count));
    draw();
}

void LiveStatus::rowsCollated(std::uint64_t, const std::vector<ResultRow>&) {
    if (!enabled_) return;
    out_ << "\r\x1b[K" << std::flush;  // the table replaces the progress line
}

void LiveStatus::draw() {
    if (!enabled_) return;
    std::string line = "\r\x1b[K" + pageLabel_;
    for (std::size_t place = 0; place < names_.size(); ++place)
        if (!names_[place].empty()) line += "  " + names_[place] + " " + status_[place];
    out_ << line << std::flush;
}

}  // namespace musha::cli
