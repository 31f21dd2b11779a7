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

#include "core/site_config.h"
#include "core/source_definition.h"
#include "core/source_id.h"
#include "text/gbk_text.h"

namespace musha {

enum class CycleKind { NewSearch, PageTurn };

struct SourceRequest {
    SourceId id;
    std::string address;  // what is fetched; "" for no request at all
    Text body;            // the form body of a POST (ResourceSea); "" for a GET

    bool operator==(const SourceRequest&) const = default;
};

// One source's request by its definition; `keyword` already escaped, `page` written out, `scheme` the
// configured one ("": the definition's).
SourceRequest sourceRequest(const SourceDefinition& source, SourceId id, CycleKind kind, const std::string& page,
                            const Text& keyword, const std::string& host, const std::string& placeholder,
                            const std::string& scheme = "");

std::vector<SourceRequest> cycleRequests(CycleKind kind, int page, std::string_view keyword, const SiteConfig& config);

}  // namespace musha
