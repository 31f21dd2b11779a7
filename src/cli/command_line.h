// SPDX-License-Identifier: GPL-3.0-or-later
// What musha-cli makes of its command line beyond what CLI11 parses: the output format's names, the
// command a user meant, and CLI11's errors said in the program's own words.
//
//   outputFormatNamed("TSV")                                  == OutputFormat::Tsv
//   commandWord({"--config", "a.toml", "serch", "abc"})       == "serch"
//   nearestCommand("serch", {"search", "preview"})            == "search"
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

// The first argument that is neither an option nor the value of --config: the command the user wrote,
// known or not; nullopt when there is none.
std::optional<std::string> commandWord(const std::vector<std::string>& arguments);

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
