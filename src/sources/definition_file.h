// SPDX-License-Identifier: GPL-3.0-or-later
// One source definition file as a user names it (to check it, or to add it to the sources folder): read
// within the bounds every definition is read with, then parsed, and either the definition or why not.
//
//   const DefinitionFile read = readDefinitionFile("mysite.toml");
//   if (!read.definition) say(read.problem);   // "mysite.toml:12: pattern.regex: ..." or "mysite.toml: is a FIFO, ..."
//   use(*read.definition, read.text);
#pragma once

#include <optional>
#include <string>

#include "sources/source_definition.h"

namespace musha {

struct DefinitionFile {
    std::optional<SourceDefinition> definition;  // nullopt when the file could not be read or is refused
    std::string text;                            // the file's bytes as read and parsed ("" when not read)
    // Why not, naming the file: "file: cannot read the definition: ..." when it could not be read (then
    // `unreadable`), else the definition's fault "file:line: key: problem" (definition_reader.h).
    std::string problem;
    bool unreadable = false;
};

// Reads the file at `path` (a regular file of at most TomlBounds::maxBytes, bounded_file.h) and parses it
// with `path` naming it in its errors and as its origin.
DefinitionFile readDefinitionFile(const std::string& path);

}  // namespace musha
