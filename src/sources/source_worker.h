// SPDX-License-Identifier: GPL-3.0-or-later
// What one source worker does with its request, as the session sees it: a function from the request to
// the source's rows. The session runs whatever worker its settings give it (the real one is
// runSourceWorker in sources/source_pipeline.h), so the session knows nothing of fetching or reading.
//
//   SessionSettings s = pipelineSessionSettings(config, limits);   // search/session_settings.h
//   s.worker = [](const SourceRequest& r, const Source&, const FetchSettings&, const std::function<void()>&) {
//       return SourceResult{r.source, {ResultRow{"title", "1 GB", "magnet:?xt=urn:btih:ab", "site"}}};
//   };                                                             // a worker without sockets
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/http_limits.h"
#include "sources/page_size_memory.h"
#include "sources/result_row.h"
#include "sources/source_catalog.h"
#include "sources/source_outcome.h"
#include "sources/source_request.h"

namespace musha {

struct FetchSettings {
    std::optional<std::string> proxy;  // host:port, or none for direct connections
    HttpLimits limits;
    // Set: what endpoints said of their rows per request is remembered here, and a source with a caps
    // address asks its endpoint once, before its first search (source_pipeline.h). None: it never asks.
    std::shared_ptr<PageSizeMemory> pageSizes{};
};

struct SourceResult {
    std::size_t source = 0;        // the source's place in the catalog searched
    std::vector<ResultRow> rows;   // in the order its page lists them
    // Why the source failed, one line of UTF-8 naming what went wrong (a cap reached, a certificate
    // refused, ...); "" when it did not. A failed source brings no rows.
    std::string failure{};
    // How the source's part ended (source_outcome.h). A worker that leaves it as it stands reports Rows
    // (or Failed, with `failure`); the session fills in the count and the time.
    SourceOutcome outcome{};
};

// `source` is the catalog's entry for request.source; `pageArrived`, when set, is called once the page
// has arrived, before it is read. A stop request of settings.limits.stop ends the work at once with an
// empty result.
using SourceWorker = std::function<SourceResult(const SourceRequest& request, const Source& source,
                                                const FetchSettings& settings,
                                                const std::function<void()>& pageArrived)>;

}  // namespace musha
