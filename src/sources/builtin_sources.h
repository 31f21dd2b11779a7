// The six built-in search sources: their definitions (data/sources/*.toml) are compiled into the program
// as text and read once, on first use; nothing is looked up at run time.
//
//   const SourceDefinition& d = sourceDefinition(SourceId::Cili);   // d.id == "cili"
//   for (const SourceDefinition& s : builtinDefinitions()) list(s.id);
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "sources/source_definition.h"
#include "sources/source_id.h"

namespace musha {

struct EmbeddedDefinition {
    std::string_view fileName;  // "cili.toml"
    std::string_view text;
};

// The texts as compiled in, in SourceId order.
std::span<const EmbeddedDefinition> embeddedDefinitionTexts();

// Every text parsed (the first call parses them; a fault in one is a fault of the build and throws).
std::vector<SourceDefinition> readBuiltinDefinitions();

// readBuiltinDefinitions() once for the life of the program, in SourceId order.
const std::vector<SourceDefinition>& builtinDefinitions();

const SourceDefinition& sourceDefinition(SourceId id);

}  // namespace musha
