#include "cli/item_commands.h"

#include "cli/site_setup.h"
#include "core/config_file.h"
#include "core/preview.h"
#include "core/thunder.h"
#include "text/encoding.h"

namespace musha::cli {

namespace {

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<SourceId> sourceOfCommandLineName(std::string_view nameUtf8) {
    for (SourceId id : kAllSources) {
        if (gbkAsUtf8(displayName(id)) == nameUtf8 || equalIgnoringAsciiCase(sourceIdName(id), nameUtf8)) return id;
    }
    return std::nullopt;
}

int runPreview(const PreviewCommand& command, std::ostream& out, std::ostream& err) {
    const std::optional<SiteSetup> sites = startSites(command.configPath, command.demo, err);
    if (!sites) return 1;
    const Text html = makePreview(command.source, utf8ToGbk(command.addressUtf8), sites->config);
    out << gbkAsUtf8(html) << "\n";
    return 0;
}

int runThunder(const ThunderCommand& command, std::ostream& out, std::ostream& err) {
    const std::optional<SiteSetup> sites = startSites(command.configPath, command.demo, err);
    if (!sites) return 1;
    out << gbkAsUtf8(fetchThunderAddress(utf8ToGbk(command.seedUtf8), sites->config)) << "\n";
    return 0;
}

}  // namespace musha::cli
