// SPDX-License-Identifier: GPL-3.0-or-later
// The requests of a fetch cycle, one per source, in the order their workers start, each built from its
// source's definition (source_request.h).
//
//   auto requests = cycleRequests(CycleKind::NewSearch, 1, "abc", config);
//   // octopus, h31bt, lesou, cili, btfactory, resourcesea: requests[i].address, and .body for a POST
//
// The workers start in the order the definitions' `start` gives for the cycle kind, lowest first; sources
// without one follow in the order of the list. (The six built-in ones start octopus, h31bt, lesou, cili,
// btfactory, resourcesea on a new search and lesou, h31bt, cili, btfactory, resourcesea, octopus on a page
// turn: a page turn, a next or previous page or a jump to a page.) Every paged address gets the page
// number, and a source's own placeholder goes where its page turn asks for it (an empty placeholder means
// no request at all: the source reports 0). A source whose host is empty sends no request either when its
// address needs the host (musha-cli --sources leaves sites out so), nor does a source turned off. The
// keyword is the GBK text of the keyword box, escaped with escapeKeyword as each source's definition says
// (keyword_encoding, keyword_blank; by default UTF-8 bytes and the blank as it stands).
#pragma once

#include <string_view>
#include <vector>

#include "config/site_config.h"
#include "sources/page_size_memory.h"
#include "sources/source_request.h"

namespace musha {

// `remembered`, when given, holds what endpoints said of their rows per request: a source whose endpoint
// said asks that many (source_request.h).
std::vector<SourceRequest> cycleRequests(CycleKind kind, int page, std::string_view keyword, const SiteConfig& config,
                                         const PageSizeMemory* remembered = nullptr);

}  // namespace musha
