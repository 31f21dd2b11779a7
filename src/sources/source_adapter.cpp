#include "sources/source_adapter.h"

#include "core/builtin_sources.h"
#include "core/template_text.h"

namespace musha {

Text sourcePattern(const SourceDefinition& source, std::string_view host) {
    return expandTemplate(source.pattern, [host](std::string_view name) -> std::optional<std::string> {
        if (name == "host") return std::string(host);
        return std::nullopt;
    });
}

Text sourcePattern(SourceId id, std::string_view host) { return sourcePattern(sourceDefinition(id), host); }

}  // namespace musha
