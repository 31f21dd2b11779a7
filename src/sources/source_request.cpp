// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/source_request.h"

#include <charconv>

#include "text/template_text.h"

namespace musha {

namespace {

// The rows of the pages before page `page` ("1" is the first), as text; "0" for a page that is no number.
std::string offsetOfPage(const std::string& page, int pageRows) {
    long long number = 0;
    const auto [end, error] = std::from_chars(page.data(), page.data() + page.size(), number);
    if (error != std::errc{} || end != page.data() + page.size() || number < 1 || number > 1'000'000) return "0";
    return std::to_string((number - 1) * pageRows);
}

}  // namespace

const RequestRecipe& requestRecipe(const SourceDefinition& source, CycleKind kind) {
    return kind == CycleKind::NewSearch ? source.newSearch : source.pageTurn;
}

SourceRequest sourceRequest(const Source& source, std::size_t place, CycleKind kind, const std::string& page,
                            const Text& keyword, std::optional<int> rowsPerRequest) {
    if (!source.enabled) return {place, "", ""};  // turned off: asked nothing
    const RequestRecipe& recipe = requestRecipe(*source.definition, kind);
    const bool needsHost = templateHas(recipe.address, "site") || templateHas(recipe.address, "host");
    if (needsHost && source.host.empty()) return {place, "", ""};  // a site left out
    // A source whose endpoint tells its rows per request keeps {limit} and {offset} open for the fetch.
    const bool sizedByEndpoint = !source.definition->capsAddress.empty();
    const TemplateLookup places = [&](std::string_view name) -> std::optional<std::string> {
        if (name == "site") return source.site();
        if (name == "host") return source.host;
        if (name == "keyword") return keyword;
        if (name == "page") return page;
        if (name == "placeholder") return source.placeholder;
        if (sizedByEndpoint) return std::nullopt;
        if (name == "offset") return offsetOfPage(page, source.definition->pageRows);
        if (name == "limit") return std::to_string(source.definition->pageRows);
        return std::nullopt;
    };
    SourceRequest request{place, expandTemplate(recipe.address, places), expandTemplate(recipe.body, places)};
    if (!sizedByEndpoint) return request;
    request.openAddress = std::move(request.address);
    request.page = page;
    return withRowsPerRequest(std::move(request), rowsPerRequest.value_or(source.definition->pageRows));
}

SourceRequest withRowsPerRequest(SourceRequest request, int rows) {
    if (request.openAddress.empty()) return request;
    // The keyword's braces are escaped, so only the recipe's own places are left to fill.
    request.address = expandTemplate(request.openAddress, [&](std::string_view name) -> std::optional<std::string> {
        if (name == "limit") return std::to_string(rows);
        if (name == "offset") return offsetOfPage(request.page, rows);
        return std::nullopt;
    });
    return request;
}

}  // namespace musha
