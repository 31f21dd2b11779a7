// The requests of a fetch cycle, one per source, in the order their workers start, each built from its
// source's definition (source_definition.h): the address template of the cycle kind with {site},
// {keyword}, {page} and {placeholder} filled in.
//
//   auto requests = cycleRequests(CycleKind::NewSearch, 1, "abc", config);
//   // Octopus, H31bt, Lesou, Cili, BtFactory, ResourceSea: requests[i].address, and .body for a POST
//
// A page turn (next or previous page, or a jump to a page) starts Lesou, H31bt, Cili, BtFactory,
// ResourceSea, Octopus; sources a user added follow the six in their order. Every paged address gets the
// page number, and the configured placeholder goes where a definition's page turn asks for it (an empty
// placeholder means no request at all: the source reports 0). A source whose host is empty sends no
// request either when its address needs the host (musha-cli --sources leaves sites out so), nor does a
// source turned off. The keyword is the GBK text of the keyword box, escaped with escapeKeyword for every
// use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/site_config.h"
#include "sources/source_id.h"
#include "sources/source_request.h"
#include "text/gbk_text.h"

namespace musha {

std::vector<SourceRequest> cycleRequests(CycleKind kind, int page, std::string_view keyword, const SiteConfig& config);

}  // namespace musha
