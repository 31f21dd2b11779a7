// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/source_removal.h"

#include <string>

#include "sources/torznab_source.h"
#include "text/ascii_words.h"

namespace musha {

// Gives no edits for a built-in id: that source stays when the user's file goes, so keys naming it
// still read.
std::vector<ConfigEdit> sourceRemovalEdits(const SiteConfig& config, std::string_view id) {
    if (sourceWithId(builtinCatalog(), id)) return {};
    std::vector<ConfigEdit> edits = {
        ConfigEdit::removeListItem({"sources"}, "disabled", std::string(id)),
        ConfigEdit::removeKey({"sites"}, std::string(id)),
    };
    // Compared ignoring ASCII case; with check_in_source gone, the check-in goes to its default
    // source.
    if (equalIgnoringAsciiCase(config.checkInSource, id)) edits.push_back(ConfigEdit::removeKey({"app"}, "check_in_source"));
    return edits;
}

std::vector<ConfigEdit> endpointRemovalEdits(const SiteConfig& config, std::string_view endpointKey) {
    std::vector<ConfigEdit> edits = {ConfigEdit::removeTable({"torznab", std::string(endpointKey)})};
    for (ConfigEdit& edit : sourceRemovalEdits(config, torznabSourceId(endpointKey))) edits.push_back(std::move(edit));
    return edits;
}

}  // namespace musha
