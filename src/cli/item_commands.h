// SPDX-License-Identifier: GPL-3.0-or-later
// The item actions of musha-cli: what the window's "预览资源信息" and "迅雷下载地址" would give for a row,
// printed as UTF-8 with a final line feed.
//
//   musha-cli preview 乐搜 'magnet:?xt=urn:btih:0123...'     # the preview fragment (HTML)
//   musha-cli preview H31bt 'magnet:?xt=urn:btih:0123...&dn=x'
//   musha-cli thunder 12345678                               # thunder://...
//
// Both run the same core code as the window (makePreview, fetchThunderAddress). Where the window shows
// the text that stands for nothing found ("找不到左边的文本" for a preview, "thunder://找不到左边的文本"
// for a thunder address: the site did not answer, or its answer held no such part), the command prints
// nothing on stdout, one line on stderr, and ends with 1, as it does for a preview that failed. The
// thunder address is asked of the first source whose definition offers it (资源海's). Throws ConfigError
// for a bad configuration.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sources/source_catalog.h"

namespace musha::cli {

// Bad usage found only once the configuration is read (a source name that names none of its sources):
// main reports it in one line, as it reports a value the command line refused.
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

// The names of a list the user wrote ("lesou,磁力", "Lesou, 磁力"): split at each comma, blanks (spaces,
// tabs) around each name left out. An empty name stays, to be refused as naming no source.
std::vector<std::string> sourceNamesOfList(std::string_view listUtf8);

// sourceOfCommandLineName, or UsageError naming the ids of the sources there are.
std::size_t sourceNamedOnCommandLine(std::string_view nameUtf8, const SourceCatalog& sources);

// 0 when a preview was printed; 1, with the reason on `err`, when the simulator could not start, the
// preview failed (its steps grew past their ceiling, memory ran out) or found nothing to show.
// UsageError for an unknown source or one whose hits have no preview.
int runPreview(const PreviewCommand& command, std::ostream& out, std::ostream& err);

// 0 when an address was printed; 1, with the reason on `err`, when the simulator could not start or the
// answer held no thunder address.
// UsageError when no source offers the thunder address.
int runThunder(const ThunderCommand& command, std::ostream& out, std::ostream& err);

}  // namespace musha::cli
