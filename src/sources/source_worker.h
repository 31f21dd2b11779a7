// What one source worker does with its request, as the session sees it: a function from the request to
// the cleaned page and its matches. The session runs whatever worker its settings give it (the real one
// is runSourceWorker in sources/source_pipeline.h), so the session knows nothing of fetching or patterns.
//
//   SessionSettings s = pipelineSessionSettings(config, limits);   // search/session_settings.h
//   s.worker = [](const SourceRequest& r, const SourceDefinition&, std::string_view, const FetchSettings&,
//                 const std::function<void()>&) {
//       return SourceResult{r.id, "page", {}};                      // a worker without sockets
//   };
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "net/http_limits.h"
#include "sources/source_definition.h"
#include "sources/source_request.h"
#include "text/gbk_text.h"
#include "text/match_list.h"

namespace musha {

struct FetchSettings {
    std::optional<std::string> proxy;  // host:port, or none for direct connections
    HttpLimits limits;
};

struct SourceResult {
    SourceId id = SourceId::Octopus;
    Text page;          // cleaned page text
    MatchList matches;
    // Why the source failed, one line of UTF-8 naming what went wrong (a cap reached, a certificate
    // refused, ...); "" when it did not. A failed source brings no page and no matches.
    std::string failure{};
};

// `source` is the definition of request.id, `host` the source's configured host; `pageArrived`, when set,
// is called once the page has arrived, before the clean-up. A stop request of settings.limits.stop ends
// the work at once with an empty result.
using SourceWorker = std::function<SourceResult(const SourceRequest& request, const SourceDefinition& source,
                                                std::string_view host,
                                                const FetchSettings& settings,
                                                const std::function<void()>& pageArrived)>;

}  // namespace musha
