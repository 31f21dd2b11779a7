// SPDX-License-Identifier: GPL-3.0-or-later
// What config.toml must lose when a source goes (a user's definition file deleted, a Torznab endpoint
// removed), so that the file still reads: a key naming a source that is no longer there is an error.
//
//   writeConfigEdits(place.path(), endpointRemovalEdits(config, "jackett"), place.defaultSourcesFolder);
//   writeConfigEdits(place.path(), sourceRemovalEdits(config, "mysite"), ...);  // then delete its file
#pragma once

#include <string_view>
#include <vector>

#include "config/config_edit.h"
#include "config/site_config.h"

namespace musha {

// The edits that take the source `id` out of the keys that name it: [sources] disabled, its host under
// [sites], and [app] check_in_source when it names it (the check-in then goes to its default source).
// None for a built-in source's id: a user's definition with that id replaces the built-in one, which
// stays when the file goes.
std::vector<ConfigEdit> sourceRemovalEdits(const SiteConfig& config, std::string_view id);

// [torznab.<endpointKey>] removed, and the keys naming its source ("torznab-<endpointKey>") as above.
std::vector<ConfigEdit> endpointRemovalEdits(const SiteConfig& config, std::string_view endpointKey);

}  // namespace musha
