// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/definition_file.h"

#include "files/bounded_file.h"
#include "files/toml_bounds.h"
#include "files/toml_errors.h"
#include "sources/definition_reader.h"

namespace musha {

DefinitionFile readDefinitionFile(const std::string& path) {
    DefinitionFile read;
    // A file this read refuses gets its path in the problem and `unreadable` set, and is not
    // parsed.
    FileRead file = readBoundedFile(path, TomlBounds{}.maxBytes, "the definition");
    if (!file.text) {
        read.problem = oneLine(path + ": " + file.problem);
        read.unreadable = true;
        return read;
    }
    try {
        // `text` is kept only after a successful parse, so after a DefinitionError it stays empty
        // beside `problem`.
        read.definition = parseSourceDefinition(*file.text, path);
        read.text = std::move(*file.text);
    } catch (const DefinitionError& e) {
        read.problem = e.what();
    }
    return read;
}

}  // namespace musha
