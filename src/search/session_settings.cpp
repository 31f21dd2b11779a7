// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/session_settings.h"

#include "sources/source_pipeline.h"

namespace musha {

SessionSettings pipelineSessionSettings(SiteConfig sites, HttpLimits limits, WarningSink warn) {
    // Wraps runSourceWorker in a captureless lambda so the settings hold a SourceWorker; the
    // page-arrived callback is passed straight through.
    const SourceWorker worker = [](const SourceRequest& request, const Source& source, const FetchSettings& settings,
                                   const std::function<void()>& pageArrived) {
        return runSourceWorker(request, source, settings, pageArrived);
    };
    SessionSettings settings{std::move(sites), std::move(limits), worker};
    // Held by shared_ptr, so every copy of the settings reads and writes one memory of rows per
    // request.
    settings.pageSizes = std::make_shared<PageSizeMemory>();
    // Without sites.backOff, backOff stays as the settings' constructor left it.
    if (settings.sites.backOff)
        settings.backOff = std::make_shared<BackOff>(backOffPath(environmentVariable),
                                                     [] { return std::chrono::system_clock::now(); }, std::move(warn));
    return settings;
}

}  // namespace musha
