// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/item_commands.h"

#include <algorithm>

#include "actions/preview.h"
#include "actions/thunder.h"
#include "cli/site_setup.h"
#include "config/config_file.h"
#include "text/encoding.h"

namespace musha::cli {

std::optional<std::size_t> sourceOfCommandLineName(std::string_view nameUtf8, const SourceCatalog& sources) {
    // An empty name is refused before any lookup, so an empty piece from sourceNamesOfList names
    // no source.
    if (nameUtf8.empty()) return std::nullopt;
    if (auto byId = findSource(sources, nameUtf8)) return byId;  // ids are ASCII: the same in GBK
    // If no id matches, the name is looked up again after conversion to GBK, the encoding the
    // display names are held in (they pass through gbkAsUtf8 when shown).
    return findSource(sources, utf8ToGbk(nameUtf8));
}

std::vector<std::string> sourceNamesOfList(std::string_view listUtf8) {
    constexpr std::string_view kBlanks = " \t";
    std::vector<std::string> names;
    for (std::size_t start = 0;;) {
        // find gives npos past the last comma; clamping it to the size lets the last piece take
        // the same path as the others.
        const std::size_t comma = std::min(listUtf8.find(',', start), listUtf8.size());
        std::string_view name = listUtf8.substr(start, comma - start);
        // An all-blank piece is emptied whole here. The next line then finds npos, and npos + 1
        // wraps to 0, so nothing more is removed.
        name.remove_prefix(std::min(name.find_first_not_of(kBlanks), name.size()));
        name.remove_suffix(name.size() - (name.find_last_not_of(kBlanks) + 1));
        // "a,,b" gives "a", "", "b", and "a," gives "a", "": the empty names are kept so they can
        // be refused later.
        names.emplace_back(name);
        if (comma == listUtf8.size()) return names;
        start = comma + 1;
    }
}

std::size_t sourceNamedOnCommandLine(std::string_view nameUtf8, const SourceCatalog& sources) {
    if (const auto place = sourceOfCommandLineName(nameUtf8, sources)) return *place;
    std::string known;
    // The ids are joined with ", " so that the error names every choice.
    for (const Source& source : sources) known += (known.empty() ? "" : ", ") + source.id();
    throw UsageError("unknown source \"" + std::string(nameUtf8) + "\" (" + known + ", or their names)");
}

int runPreview(const PreviewCommand& command, std::ostream& out, std::ostream& err) {
    const std::optional<SiteSetup> sites = startSites(command.configPath, command.demo, err);
    if (!sites) return 1;
    const Source& source = sites->config.sources[sourceNamedOnCommandLine(command.sourceUtf8, sites->config.sources)];
    // The check runs before any request, so a source without previews costs no network call.
    if (!source.definition->preview.available)
        throw UsageError(gbkAsUtf8(source.name()) + " hits have no preview" +
                         (offersThunder(source) ? ": ask for their thunder address" : ""));
    sayWhenNoSiteIsReached(sites->config, err);
    // The address is converted to GBK for the core code, and the result comes back as GBK,
    // converted again for printing.
    const Preview preview = makePreview(source, utf8ToGbk(command.addressUtf8), sites->config.proxyOrNone());
    if (!preview.failure.empty()) {
        err << "musha-cli: " << preview.failure << "\n";
        return 1;
    }
    // The window shows "找不到左边的文本" as the preview; here it is what it means: nothing to print.
    if (previewFoundNothing(source, preview.html)) {
        err << "musha-cli: " << gbkAsUtf8(source.name())
            << ": no preview of this address (its detail page did not come, or holds none)\n";
        return 1;
    }
    out << gbkAsUtf8(preview.html) << "\n";
    return 0;
}

int runThunder(const ThunderCommand& command, std::ostream& out, std::ostream& err) {
    const std::optional<SiteSetup> sites = startSites(command.configPath, command.demo, err);
    if (!sites) return 1;
    const SourceCatalog& sources = sites->config.sources;
    // The first source in catalog order that offers a thunder address is asked; any later one is
    // never tried.
    const auto thunder = std::find_if(sources.begin(), sources.end(), offersThunder);
    if (thunder == sources.end()) throw UsageError("no source offers a thunder address");
    sayWhenNoSiteIsReached(sites->config, err);
    const Text address = fetchThunderAddress(utf8ToGbk(command.seedUtf8), *thunder, sites->config.proxyOrNone());
    // A missing address prints nothing on out and ends with 1, in the same way as a preview that
    // found nothing.
    if (isMissingThunderAddress(address)) {
        err << "musha-cli: " << gbkAsUtf8(thunder->name()) << ": no thunder address for seed \"" << command.seedUtf8
            << "\" (the answer did not come, or holds none)\n";
        return 1;
    }
    out << gbkAsUtf8(address) << "\n";
    return 0;
}

}  // namespace musha::cli
