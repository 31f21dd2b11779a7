// SPDX-License-Identifier: GPL-3.0-or-later
// The six built-in search sources: their definitions (data/sources/*.toml) are compiled into the program
// as text and read once, on first use; nothing is looked up at run time.
//
//   const SourceDefinition* cili = builtinDefinition("cili");
//   for (const auto& s : builtinDefinitions()) list(s->id);   // octopus, h31bt, cili, lesou, btfactory, resourcesea
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "sources/source_definition.h"

namespace musha {

struct EmbeddedDefinition {
    std::string_view fileName;  // "cili.toml"
    std::string_view text;
};

// The texts as compiled in, in the order of the list.
std::span<const EmbeddedDefinition> embeddedDefinitionTexts();

// Every text parsed (a fault in one is a fault of the build and throws).
std::vector<SourceDefinition> readBuiltinDefinitions();

// readBuiltinDefinitions() once for the life of the program, in the order of the list, shared.
const std::vector<std::shared_ptr<const SourceDefinition>>& builtinDefinitions();

// The built-in definition with id `id`; null for none.
const SourceDefinition* builtinDefinition(std::string_view id);

}  // namespace musha
