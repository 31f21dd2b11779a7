#include "sources/source_request.h"

#include "text/template_text.h"

namespace musha {

SourceRequest sourceRequest(const SourceDefinition& source, SourceId id, CycleKind kind, const std::string& page,
                            const Text& keyword, const std::string& host, const std::string& placeholder,
                            const std::string& scheme) {
    const RequestRecipe& recipe = kind == CycleKind::NewSearch ? source.newSearch : source.pageTurn;
    const bool needsHost = templateHas(recipe.address, "site") || templateHas(recipe.address, "host");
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

}  // namespace musha
