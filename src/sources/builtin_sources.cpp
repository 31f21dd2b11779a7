#include "sources/builtin_sources.h"

#include "sources/definition_reader.h"

namespace musha {

std::vector<SourceDefinition> readBuiltinDefinitions() {
    std::vector<SourceDefinition> definitions;
    for (const EmbeddedDefinition& embedded : embeddedDefinitionTexts())
        definitions.push_back(parseSourceDefinition(embedded.text, embedded.fileName, "built in"));
    checkDistinctIds(definitions);
    if (definitions.size() != kSourceCount) throw DefinitionError("the built-in source definitions are not six");
    for (SourceId id : kAllSources)
        if (definitions[indexOf(id)].id != sourceConfigKey(id))
            throw DefinitionError(definitions[indexOf(id)].file + ": the built-in definitions are out of order");
    return definitions;
}

const std::vector<SourceDefinition>& builtinDefinitions() {
    static const std::vector<SourceDefinition> definitions = readBuiltinDefinitions();
    return definitions;
}

const SourceDefinition& sourceDefinition(SourceId id) { return builtinDefinitions()[indexOf(id)]; }

}  // namespace musha
