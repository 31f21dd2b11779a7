// SPDX-License-Identifier: GPL-3.0-or-later
// What musha-cli makes of its command line beyond what CLI11 parses: the output format's names, the
// command a user meant, and CLI11's errors said in the program's own words.
//
//   outputFormatNamed("TSV")                                  == OutputFormat::Tsv
//   commandWords({"--config", "a.toml", "sources", "chek"})   == {"sources", "chek"}
//   nearestCommand("serch", {"search", "preview"})            == "search"
//   pageNumberOf("2").page == 2;  pageNumberOf("2147483648").problem  // "must be at most 999999999, ..."
//   readableParseError(e)  // "--format: must be ..." -> {"--format must be ...", false}
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/Error.hpp>

#include "cli/result_output.h"

namespace musha::cli {

// The format a --format value names: table, json or tsv, in any letter case; nullopt for anything else.
std::optional<OutputFormat> outputFormatNamed(std::string_view name);

// The arguments that are neither an option nor the value of --config, in order: the first is the command
// the user wrote, known or not, the next the subcommand of one that has its own (sources check).
std::vector<std::string> commandWords(const std::vector<std::string>& arguments);

// The last page a search may ask for: nine digits, far past any site's last page.
inline constexpr int kLastPage = 999'999'999;

// The page a --page value names: a whole decimal number from 1 to kLastPage ("010" is page 10); else page
// 0 and what the value must be, as the words after "--page " ("must be at most 999999999, not ...").
struct PageNumber {
    int page = 0;
    std::string problem;
};
PageNumber pageNumberOf(std::string_view value);

// The command among `commands` nearest to `word` by edit distance, when it is at most 2 edits away (a
// typo); "" when none is that near.
std::string nearestCommand(std::string_view word, const std::vector<std::string>& commands);

// A parse error as one line of the program's words, and whether the command's usage goes with it: it
// does for a command line of the wrong shape (an argument missing or too many, an option without its
// value or given twice), not for a value refused (that line says what the value must be).
struct CommandLineError {
    std::string message;
    bool showUsage = true;
};
CommandLineError readableParseError(const CLI::ParseError& error);

}  // namespace musha::cli
