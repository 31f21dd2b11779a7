// SPDX-License-Identifier: GPL-3.0-or-later
// Adding a user's source definition file to the folder the programs read definitions from: the file is
// checked as `musha-cli sources check` checks it (definition_file.h), then against the sources the
// configuration already has, and only a definition the programs would accept is copied.
//
//   const DefinitionImport added = importDefinitionFile("/home/me/mysite.toml", userSourcesFolder(place, config), config);
//   if (!added.problem.empty()) say(added.problem);   // "/home/me/mysite.toml:3: id: \"lesou2\" is already defined by …"
//   else reload();                                     // added.copiedTo == "<folder>/mysite.toml"
//
// Refused, with a problem naming the file (and, for a fault of the definition, its line and key) and
// nothing written: a file that cannot be read or is past the definitions' bounds; a definition at fault;
// an id one of the user's definitions in the folder already has, or that a Torznab endpoint of `config`
// has; a name or id another source already uses (as checkDistinctNames says); more sources than
// kMaxSources; a file of the same name already in the folder; a folder that cannot be read, made or
// written. A definition whose id is a built-in source's replaces that source, as any file in the folder does.
//
// The copy holds the bytes that were checked (not the file read again), is written beside its final name
// and linked into place without replacing anything, so a program reading the folder meanwhile sees the
// whole file or none. It is readable by its owner alone (mode 600), as the folder is the user's own.
#pragma once

#include <string>

#include "config/site_config.h"

namespace musha {

struct DefinitionImport {
    std::string id;         // the definition's id; "" when it could not be read
    bool replacesBuiltIn = false;  // its id is a built-in source's, which it now replaces
    std::string copiedTo;   // the new file; "" when refused
    std::string problem;    // "" when copied
};

// Checks the file at `file` and copies it into `folder` (made when missing) under its own file name, or
// under "<id>.toml" when its name does not end in ".toml" (the folder's other files are not read).
DefinitionImport importDefinitionFile(const std::string& file, const std::string& folder, const SiteConfig& config);

}  // namespace musha
