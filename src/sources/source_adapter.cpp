/*
 * Fills only the {host} place of a definition's pattern and answers no other name, so every other
 * place is left to expandTemplate; the id form looks the built-in definition up first.
 */
#include "sources/source_adapter.h"

#include "sources/builtin_sources.h"
#include "text/template_text.h"

namespace musha {

Text sourcePattern(const SourceDefinition& source, std::string_view host) {
    return expandTemplate(source.pattern, [host](std::string_view name) -> std::optional<std::string> {
        if (name == "host") return std::string(host);
        return std::nullopt;
    });
}

Text sourcePattern(SourceId id, std::string_view host) { return sourcePattern(sourceDefinition(id), host); }

}  // namespace musha
