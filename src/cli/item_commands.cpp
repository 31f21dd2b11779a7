#include "cli/item_commands.h"

#include "actions/preview.h"
#include "actions/thunder.h"
#include "cli/site_setup.h"
#include "config/config_file.h"
#include "text/encoding.h"

namespace musha::cli {

std::optional<SourceId> sourceOfCommandLineName(std::string_view nameUtf8, const SourceCatalog& sources) {
    if (nameUtf8.empty()) return std::nullopt;
    if (auto byId = findSource(sources, nameUtf8)) return byId;  // ids are ASCII: the same in GBK
    return findSource(sources, utf8ToGbk(nameUtf8));
}

SourceId sourceNamedOnCommandLine(std::string_view nameUtf8, const SourceCatalog& sources) {
    if (const auto id = sourceOfCommandLineName(nameUtf8, sources)) return *id;
    std::string known;
    for (SourceId id : catalogIds(sources)) known += (known.empty() ? "" : ", ") + sourceIdName(sources, id);
    throw UsageError("unknown source \"" + std::string(nameUtf8) + "\" (" + known + ", or their names)");
}

int runPreview(const PreviewCommand& command, std::ostream& out, std::ostream& err) {
    const std::optional<SiteSetup> sites = startSites(command.configPath, command.demo, err);
    if (!sites) return 1;
    const SourceId id = sourceNamedOnCommandLine(command.sourceUtf8, *sites->config.sources);
    const SourceDefinition& source = sites->config.source(id);
    if (!source.preview.available)
        throw UsageError(gbkAsUtf8(source.name) + " hits have no preview" +
                         (source.action == "thunder" ? ": ask for their thunder address" : ""));
    sayWhenNoSiteIsReached(sites->config, err);
    const Preview preview = makePreview(id, utf8ToGbk(command.addressUtf8), sites->config);
    if (!preview.failure.empty()) {
        err << "musha-cli: " << preview.failure << "\n";
        return 1;
    }
    out << gbkAsUtf8(preview.html) << "\n";
    return 0;
}

int runThunder(const ThunderCommand& command, std::ostream& out, std::ostream& err) {
    const std::optional<SiteSetup> sites = startSites(command.configPath, command.demo, err);
    if (!sites) return 1;
    sayWhenNoSiteIsReached(sites->config, err);
    out << gbkAsUtf8(fetchThunderAddress(utf8ToGbk(command.seedUtf8), sites->config)) << "\n";
    return 0;
}

}  // namespace musha::cli
