/*
 * Bundles the sites and HTTP limits with runSourceWorker as the worker each session runs.
 */
#include "sources/session_settings.h"

#include "sources/source_pipeline.h"

namespace musha {

SessionSettings pipelineSessionSettings(SiteConfig sites, HttpLimits limits) {
    return SessionSettings{std::move(sites), std::move(limits), runSourceWorker};
}

}  // namespace musha
