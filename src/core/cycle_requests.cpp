/*
 * Builds the requests of one search cycle, one per source. cycleRequests escapes the keyword and
 * formats the page number once, asks the six built-in sources in an order fixed by the cycle kind,
 * then the sources a user added, by index. request gives an empty request for a source that is
 * turned off, and otherwise hands that source's host, scheme and placeholder to sourceRequest,
 * which expands the recipe's address and body templates.
 */
#include "core/cycle_requests.h"

#include "core/template_text.h"
#include "text/keyword_escape.h"

namespace musha {

SourceRequest sourceRequest(const SourceDefinition& source, SourceId id, CycleKind kind, const std::string& page,
                            const Text& keyword, const std::string& host, const std::string& placeholder,
                            const std::string& scheme) {
    // A new search and a page turn each have their own recipe in the definition.
    const RequestRecipe& recipe = kind == CycleKind::NewSearch ? source.newSearch : source.pageTurn;
    const bool needsHost = templateHas(recipe.address, "site") || templateHas(recipe.address, "host");
    // An address naming site or host with no host set gives an empty address and body, the same
    // request as a source turned off.
    if (needsHost && host.empty()) return {id, "", ""};  // a site left out
    const TemplateLookup places = [&](std::string_view name) -> std::optional<std::string> {
        if (name == "site") return (scheme.empty() ? source.scheme : scheme) + "://" + host;
        if (name == "host") return host;
        if (name == "keyword") return keyword;
        if (name == "page") return page;
        if (name == "placeholder") return placeholder;
        return std::nullopt;
    };
    return {id, expandTemplate(recipe.address, places), expandTemplate(recipe.body, places)};
}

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
