// The six requests of a fetch cycle, in the order their workers start.
//
//   auto requests = cycleRequests(CycleKind::NewSearch, 1, "abc", config);
//   // Octopus  http://<octopus host>/ajax/search_next?s=abc&p=1
//   // H31bt    http://<h31bt host>/bt.aspx?page=1&key=abc
//   // Lesou    http://<lesou host>/search.php?wd=abc&p=1
//   // Cili     http://<cili host>/search.php?act=result&keyword=abc
//   // BtFactory http://<btfactory host>/search/abc/currentPage/1
//   // ResourceSea  POST http://<resourcesea host>/gougou/  body q=abc
//
// A page turn (next or previous page, or a jump to a page) starts Lesou, H31bt, Cili, BtFactory,
// ResourceSea, Octopus, with the page number in every paged address and the configured placeholder for
// Cili (an empty placeholder means no Cili request at all: the source reports 0). A source whose host is
// empty sends no request either (musha-cli --sources leaves sites out so). ResourceSea is never
// paged. The keyword is the GBK text of the keyword box, escaped with escapeKeyword for every use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/site_config.h"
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

std::vector<SourceRequest> cycleRequests(CycleKind kind, int page, std::string_view keyword, const SiteConfig& config);

}  // namespace musha
