// The sources a program searches, as one list: the six built-in slots (each the built-in definition, or a
// user's file with the same id that replaces it), then the sources a user added, in the order of their
// file names. A source's SourceId is its place in the list, so the six keep their ids and an added source
// gets the next one.
//
//   SourceCatalog sources = withUserDefinitions(builtinCatalog(), readDefinitionFolder(dir));
//   for (SourceId id : catalogIds(sources)) ask(sources[indexOf(id)]);
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sources/source_definition.h"
#include "sources/source_id.h"

namespace musha {

using SourceCatalog = std::vector<SourceDefinition>;

// The most sources one configuration searches, the six included: every source has a worker thread per
// search and a status in the window, so a folder of thousands of copied files is refused, not run.
inline constexpr std::size_t kMaxSources = 64;

// The six built-in definitions, shared: every configuration that adds nothing points at this one.
std::shared_ptr<const SourceCatalog> builtinCatalog();

// Every *.toml of `folder`, in file-name order, parsed with the file's path as its origin. A folder that
// does not exist holds none. Throws DefinitionError naming file, line and key for a bad definition or two
// files with one id; naming the file and why for one that is no regular file or past the bounds of
// toml_bounds.h (bounded_file.h reads it); and for a folder that is there but cannot be listed.
std::vector<SourceDefinition> readDefinitionFolder(const std::string& folder);

// `catalog` with each definition whose id is in it replaced, and the others added at the end.
SourceCatalog withUserDefinitions(SourceCatalog catalog, std::vector<SourceDefinition> user);

std::vector<SourceId> catalogIds(const SourceCatalog& catalog);

// The source whose rows carry `gbkName`, or whose id (or built-in English id) is `name`; ASCII case ignored
// for ids.
std::optional<SourceId> findSource(const SourceCatalog& catalog, std::string_view name);

// The English id of a built-in slot ("Lesou"), the definition's id for an added source.
std::string sourceIdName(const SourceCatalog& catalog, SourceId id);

}  // namespace musha
