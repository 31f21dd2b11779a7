#include "search/cycle_requests.h"

#include "text/keyword_escape.h"

namespace musha {

namespace {

SourceRequest request(CycleKind kind, SourceId id, const std::string& page, const Text& keyword,
                      const SiteConfig& config) {
    if (!config.enabled(id)) return {id, "", ""};  // turned off: asked nothing
    return sourceRequest(config.source(id), id, kind, page, keyword, config.host(id), config.ciliPageTurnPlaceholder,
                         config.schemes[indexOf(id)]);
}

}  // namespace

std::vector<SourceRequest> cycleRequests(CycleKind kind, int page, std::string_view keyword, const SiteConfig& config) {
    static constexpr SourceId kNewSearchOrder[] = {SourceId::Octopus, SourceId::H31bt,     SourceId::Lesou,
                                                   SourceId::Cili,    SourceId::BtFactory, SourceId::ResourceSea};
    static constexpr SourceId kPageTurnOrder[] = {SourceId::Lesou,     SourceId::H31bt,       SourceId::Cili,
                                                  SourceId::BtFactory, SourceId::ResourceSea, SourceId::Octopus};
    const Text k = escapeKeyword(keyword);
    const std::string n = std::to_string(page);
    std::vector<SourceRequest> requests;
    for (SourceId id : kind == CycleKind::NewSearch ? kNewSearchOrder : kPageTurnOrder)
        requests.push_back(request(kind, id, n, k, config));
    // Sources a user added start after the six, in their order.
    for (std::size_t i = kSourceCount; i < config.sourceCount(); ++i)
        requests.push_back(request(kind, static_cast<SourceId>(i), n, k, config));
    return requests;
}

}  // namespace musha
