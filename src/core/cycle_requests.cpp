#include "core/cycle_requests.h"

#include "text/keyword_escape.h"

namespace musha {

namespace {

std::string site(const SiteConfig& config, SourceId id) { return "http://" + config.host(id); }

SourceRequest request(CycleKind kind, SourceId id, const std::string& n, const Text& k, const SiteConfig& config) {
    const bool turn = kind == CycleKind::PageTurn;
    if (config.host(id).empty() && !(turn && id == SourceId::Cili)) return {id, "", ""};  // a site left out
    switch (id) {
        case SourceId::Octopus:
            return {id, site(config, id) + "/ajax/search_next?s=" + k + "&p=" + (turn ? n : "1"), ""};
        case SourceId::H31bt:
            return {id, site(config, id) + "/bt.aspx?page=" + n + "&key=" + k, ""};
        case SourceId::Lesou:
            return {id, site(config, id) + "/search.php?wd=" + k + "&p=" + (turn ? n : "1"), ""};
        case SourceId::Cili:
            if (turn) return {id, config.ciliPageTurnPlaceholder, ""};
            return {id, site(config, id) + "/search.php?act=result&keyword=" + k, ""};
        case SourceId::BtFactory:
            return {id, site(config, id) + "/search/" + k + "/currentPage/" + n, ""};
        case SourceId::ResourceSea:
            return {id, site(config, id) + "/gougou/", "q=" + k};
    }
    return {id, "", ""};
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
    return requests;
}

}  // namespace musha
