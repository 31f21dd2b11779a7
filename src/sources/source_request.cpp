// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/source_request.h"

#include "text/template_text.h"

namespace musha {

const RequestRecipe& requestRecipe(const SourceDefinition& source, CycleKind kind) {
    return kind == CycleKind::NewSearch ? source.newSearch : source.pageTurn;
}

SourceRequest sourceRequest(const Source& source, std::size_t place, CycleKind kind, const std::string& page,
                            const Text& keyword) {
    if (!source.enabled) return {place, "", ""};  // turned off: asked nothing
    const RequestRecipe& recipe = requestRecipe(*source.definition, kind);
    const bool needsHost = templateHas(recipe.address, "site") || templateHas(recipe.address, "host");
    if (needsHost && source.host.empty()) return {place, "", ""};  // a site left out
    const TemplateLookup places = [&](std::string_view name) -> std::optional<std::string> {
        if (name == "site") return source.site();
        if (name == "host") return source.host;
        if (name == "keyword") return keyword;
        if (name == "page") return page;
        if (name == "placeholder") return source.placeholder;
        return std::nullopt;
    };
    return {place, expandTemplate(recipe.address, places), expandTemplate(recipe.body, places)};
}

}  // namespace musha
