// SPDX-License-Identifier: GPL-3.0-or-later
// Reading search-source definitions from TOML (the format is described in docs/sources.md).
//
//   SourceDefinition d = parseSourceDefinition(text, "mysite.toml");   // throws DefinitionError
//   checkDistinctIds(definitions);                                      // throws on a repeated id
//
// Every problem is an error naming the file, the line and the key ("mysite.toml:12: pattern.regex: ...");
// nothing is skipped: an unknown key, a wrong type, an empty name or one with a control character, an
// address that is not http(s) (address_rules.h), a pattern PCRE2 rejects (with PCRE2's message and
// offset), a cell group beyond the pattern's groups, an unknown preview step, a bad id. A definition is
// data only: its pattern runs under the matcher's limits, its host is checked like any configured host.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sources/source_definition.h"

namespace musha {

class DefinitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `origin` is what SourceDefinition::origin will say ("built in" or the file's path).
SourceDefinition parseSourceDefinition(std::string_view content, std::string_view fileName,
                                       std::string_view origin = {});

// Throws when two definitions share an id: "<file>:<line>: id: \"x\" is already defined by <other origin>".
void checkDistinctIds(const std::vector<SourceDefinition>& definitions);

// Throws when a source's name is another's name, or another's id (ASCII case ignored): `--sources` and
// `preview` find a source by either, so one of the two could never be reached. The error names a user's
// file rather than a built-in, and the other source: "<file>:<line>: name: \"乐搜\" is already the name of
// lesou (built in)".
void checkDistinctNames(const std::vector<SourceDefinition>& sources);

// True for a non-empty id of lowercase ASCII letters, digits, "_" and "-".
bool isSourceId(std::string_view id);

}  // namespace musha
