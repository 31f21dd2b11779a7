// SPDX-License-Identifier: GPL-3.0-or-later
// Writing changes into config.toml, the file the programs read (locateSiteConfig names it), so that nothing
// the user wrote is lost and two programs writing at once lose nothing of each other's.
//
//   const auto location = locateSiteConfig(explicitPath, environmentVariable);
//   const ConfigWrite written = writeConfigEdits(location->path, {
//       ConfigEdit::setString({"torznab", "jackett"}, "url", url),
//       ConfigEdit::setString({"torznab", "jackett"}, "apikey", key),
//   }, defaultSourcesFolder(environmentVariable));
//   if (!written.problem.empty()) say(written.problem);   // "/…/config.toml:3: sites.lesou: \"a b\" is not …"
//
// One write, under an advisory lock (flock on "config.toml.lock" beside the file, waited for at most a few
// seconds): the file is read as it stands now, the edits are applied to that text (config_edit.h, which
// keeps every byte they do not change), the result is read as a configuration, and only then written: to
// a temporary file in the same folder, flushed to the disk, renamed over the file. The text that stood
// before is kept as "config.toml.bak" (mode 600); a missing file starts empty (its folder is made), and
// then no .bak is left.
//
// The file gets mode 600 when the result holds an API key, a client's password or secret, else keeps its
// mode (a new file: 600). A symbolic link in its place is written through: the file it leads to is
// replaced, the link stays.
//
// Nothing is written, and the problem names the file and the reason, when: the file cannot be read, is
// past the reader's bounds or not TOML; an edit cannot be made in place; the result is a configuration
// the programs would refuse (its message, as readSiteConfigFile gives it); the lock is held too long by
// another writer; or the folder cannot be written. Edits that change nothing write nothing.
#pragma once

#include <string>
#include <vector>

#include "config/config_edit.h"

namespace musha {

struct ConfigWrite {
    bool written = false;  // the file now holds the edits (false too when they changed nothing)
    std::string problem;   // "" unless refused or failed; then the file is as it was
};

// Applies `edits` to the file at `path`. `defaultSourcesFolder` is the folder of the user's own
// definitions when the file names none, as for readSiteConfigFile: [sites] and [sources] may name them.
ConfigWrite writeConfigEdits(const std::string& path, const std::vector<ConfigEdit>& edits,
                             const std::string& defaultSourcesFolder = "");

}  // namespace musha
