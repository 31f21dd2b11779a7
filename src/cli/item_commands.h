// The item actions of musha-cli: what the window's "预览资源信息" and "迅雷下载地址" would give for a row,
// printed as UTF-8 with a final line feed.
//
//   musha-cli preview 乐搜 'magnet:?xt=urn:btih:0123...'     # the preview fragment (HTML)
//   musha-cli preview H31bt 'magnet:?xt=urn:btih:0123...&dn=x'
//   musha-cli thunder 12345678                               # thunder://...
//
// Both run the same core code as the window (makePreview, fetchThunderAddress) and exit 0 whatever the
// site answered, as the window shows whatever it got; a preview that fails says why on stderr and exits 1.
// The thunder address is asked of the first source whose definition offers it (资源海's). Throws
// ConfigError for a bad configuration.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "sources/source_catalog.h"

namespace musha::cli {

// Bad usage found only once the configuration is read (a source name that names none of its sources):
// main reports it as it reports the command line's own mistakes.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PreviewCommand {
    std::optional<std::string> configPath;
    bool demo = false;
    std::string sourceUtf8;   // the row's source, as sourceOfCommandLineName reads it
    std::string addressUtf8;  // the row's address (column 2)
};

struct ThunderCommand {
    std::optional<std::string> configPath;
    bool demo = false;
    std::string seedUtf8;
};

// The place in `sources` of the source a user names on the command line: its display name in UTF-8
// ("章鱼", "h31bt", "磁力", "乐搜", "bt工厂", "资源海") or its id in any letter case ("octopus",
// "BtFactory", or an added source's).
std::optional<std::size_t> sourceOfCommandLineName(std::string_view nameUtf8, const SourceCatalog& sources);

// sourceOfCommandLineName, or UsageError naming the ids of the sources there are.
std::size_t sourceNamedOnCommandLine(std::string_view nameUtf8, const SourceCatalog& sources);

// 0 when the preview was built (whatever the site answered); 1, with the reason on `err`, when the
// simulator could not start or the preview failed (its steps grew past their ceiling, memory ran out).
// UsageError for an unknown source or one whose hits have no preview.
int runPreview(const PreviewCommand& command, std::ostream& out, std::ostream& err);

// 0 when the address was asked for (whatever the site answered); 1 when the simulator could not start.
// UsageError when no source offers the thunder address.
int runThunder(const ThunderCommand& command, std::ostream& out, std::ostream& err);

}  // namespace musha::cli
