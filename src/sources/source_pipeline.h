// The one pipeline every source worker runs: fetch, decode, clean, match. What differs between the
// sources is data: their definitions (source_definition.h).
//
//   SourceResult r = runSourceWorker(request, config.host(request.id), {config.proxyOrNone(), limits});
//   r.page;     // the cleaned GBK page text ("" when nothing arrived)
//   r.matches;  // the matches of the source's pattern over it
//
// No connection, a time-out or an empty answer give an empty page and no matches; a certificate the
// source's https host presents and nobody vouches for is a failure. A hostile page or definition cannot
// make a worker run on or eat the machine: the clean-up may grow a page to at most kCleanGrowth times its
// size plus kCleanSlack (past that the source fails), and matching runs within pageMatchingBudget
// (regex_engine.h: bounded time, at most kMaxRowsPerPage rows). A source that fails gives
// SourceResult::failure, a line saying why (naming the key of the definition at fault, when one is), and
// no rows. The functions keep no state and may run on any number of threads at once.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "net/transfer_failure.h"
#include "sources/source_definition.h"
#include "sources/source_request.h"
#include "sources/source_worker.h"
#include "text/gbk_text.h"
#include "text/regex_engine.h"

namespace musha {

// The bounds of one page's way through the pipeline.
inline constexpr std::size_t kMaxRowsPerPage = 500'000;
inline constexpr std::size_t kCleanGrowth = 8;
inline constexpr std::size_t kCleanSlack = 1u << 20;

// The matching budget of one page: regex::Budget's time bounds, at most kMaxRowsPerPage rows, `stop`.
regex::Budget pageMatchingBudget(std::stop_token stop = {});

// The answer as the source's fetch gives it ("" when the request's address is empty); `failure`, when
// given, receives how the exchange ended.
Bytes fetchSourcePage(const SourceRequest& request, const FetchSettings& settings);  // a built-in source
Bytes fetchSourcePage(const SourceDefinition& source, const SourceRequest& request, const FetchSettings& settings,
                      TransferFailure* failure = nullptr);

// The source's decoding of a fetched answer into GBK text.
Text decodeSourcePage(SourceId id, std::string_view fetched);
Text decodeSourcePage(const SourceDefinition& source, std::string_view fetched);

// The source's clean-up steps, in order. A step that would grow the page past its bound (kCleanGrowth
// times the page given plus kCleanSlack) gives "", and `failure`, when given, says which step.
Text cleanSourcePage(SourceId id, Text page);
Text cleanSourcePage(const SourceDefinition& source, Text page, std::string* failure = nullptr);

// Decoding, clean-up and the pattern (with `host` written in where the pattern holds it).
SourceResult processSourcePage(SourceId id, std::string_view fetched, std::string_view host);
// The same by any definition (one read from a file, say); `id` is what the result says it came from.
SourceResult processSourcePage(const SourceDefinition& source, std::string_view fetched, std::string_view host,
                               SourceId id = SourceId::Octopus);

// The whole worker. `pageArrived`, when set, is called once the page has been fetched and decoded, before
// the clean-up (the moment the Octopus worker empties the result list). A stop request of
// settings.limits.stop ends the fetch at once and skips the rest: the result is then empty.
SourceResult runSourceWorker(const SourceRequest& request, const SourceDefinition& source, std::string_view host,
                             const FetchSettings& settings, const std::function<void()>& pageArrived = {});
// The same for a built-in source, by request.id.
SourceResult runSourceWorker(const SourceRequest& request, std::string_view host, const FetchSettings& settings,
                             const std::function<void()>& pageArrived = {});

}  // namespace musha
