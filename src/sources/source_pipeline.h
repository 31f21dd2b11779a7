// SPDX-License-Identifier: GPL-3.0-or-later
// The one pipeline every source worker runs: fetch, then the definition's reader (source_reader.h). What
// differs between the sources is data: their definitions (source_definition.h).
//
//   SourceResult r = runSourceWorker(request, config.sources[request.source], {config.proxyOrNone(), limits});
//   r.rows;      // the source's rows, in page order, each naming the source by its id (sourceId)
//   r.failure;   // "" or why the source failed
//   r.outcome;   // how its part ended: rows, site down, timed out, markup changed, ... (source_outcome.h)
//
// No connection, a time-out or an empty answer give no rows; a certificate the source's https host
// presents and nobody vouches for is a failure, as is a page its reader refuses (pattern_reader.h bounds
// what a hostile page or definition can cost). The source's secret fills the {apikey} place of the
// request's address here, as it is fetched, and nowhere else (source_definition.h); such a request sends
// no Referer holding the key and is never redirected to another host. A source with a caps
// address whose endpoint has not yet said how many rows a request may ask for (settings.pageSizes) is
// asked that first (askCaps); the search then asks that many, or the definition's pageRows when the
// endpoint did not say, and its outcome is the search's alone. The functions keep no state but what
// settings.pageSizes remembers, and may run on any number of threads at once.
#pragma once

#include <functional>

#include "net/transfer_failure.h"
#include "sources/source_catalog.h"
#include "sources/source_request.h"
#include "sources/source_worker.h"
#include "sources/torznab_caps.h"
#include "text/gbk_text.h"

namespace musha {

// The answer as the source's fetch gives it ("" when the request's address is empty); `failure`, when
// given, receives how the exchange ended.
Bytes fetchSourcePage(const SourceDefinition& source, const SourceRequest& request, const FetchSettings& settings,
                      TransferFailure* failure = nullptr);

// Asks `source`'s caps address how many rows one request may ask for (its key filled here, as for a
// search), within settings.limits but ending after limits.stallTimeout in all, reading at most
// kMaxCapsBytes (torznab_caps.h). A failed exchange, an error status or an answer that does not say gives
// no rows and the problem; a stop request gives `stopped`.
CapsReading askCaps(const Source& source, const FetchSettings& settings);

// The whole worker. `pageArrived`, when set, is called once the page has been fetched, before it is read
// (the moment a source whose definition empties the list does so). A stop request of
// settings.limits.stop ends the fetch at once and skips the rest: the result is then empty.
SourceResult runSourceWorker(const SourceRequest& request, const Source& source, const FetchSettings& settings,
                             const std::function<void()>& pageArrived = {});

}  // namespace musha
