// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/builtin_sources.h"

#include "sources/definition_reader.h"

namespace musha {

// Each embedded text is parsed in list order, its file name naming it in errors and kBuiltInOrigin
// as its origin; a fault throws, and checkDistinctIds throws when two texts share an id.
std::vector<SourceDefinition> readBuiltinDefinitions() {
    std::vector<SourceDefinition> definitions;
    for (const EmbeddedDefinition& embedded : embeddedDefinitionTexts())
        definitions.push_back(parseSourceDefinition(embedded.text, embedded.fileName, kBuiltInOrigin));
    checkDistinctIds(definitions);
    return definitions;
}

const std::vector<std::shared_ptr<const SourceDefinition>>& builtinDefinitions() {
    // Built on the first call only, as a function-local static; each definition is moved into its
    // own shared const object.
    static const std::vector<std::shared_ptr<const SourceDefinition>> definitions = [] {
        std::vector<std::shared_ptr<const SourceDefinition>> shared;
        for (SourceDefinition& d : readBuiltinDefinitions())
            shared.push_back(std::make_shared<const SourceDefinition>(std::move(d)));
        return shared;
    }();
    return definitions;
}

const SourceDefinition* builtinDefinition(std::string_view id) {
    for (const auto& definition : builtinDefinitions())
        if (definition->id == id) return definition.get();
    return nullptr;
}

}  // namespace musha
