// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include <algorithm>
#include <cstddef>

#include "text/ascii_words.h"

namespace musha::cli {

namespace {

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    // The call is qualified so that it reaches the single-character musha::lowerAscii;
    // unqualified, this file's string overload would hide it.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return musha::lowerAscii(c); });
    return lower;
}

// CLI11 starts an option's message with its name: "--page: 1 required N missing".
std::pair<std::string, std::string> nameAndRest(const std::string& message) {
    const std::size_t colon = message.find(": ");
    // A message that has no ": " or does not start with "-" comes back whole with an empty name,
    // which readableParseError takes as naming no option.
    if (colon == std::string::npos || !message.starts_with("-")) return {"", message};
    return {message.substr(0, colon), message.substr(colon + 2)};
}

}  // namespace

std::optional<OutputFormat> outputFormatNamed(std::string_view name) {
    const std::string lower = lowerAscii(name);
    if (lower == "table") return OutputFormat::Table;
    if (lower == "json") return OutputFormat::Json;
    if (lower == "tsv") return OutputFormat::Tsv;
    return std::nullopt;
}

std::vector<std::string> commandWords(const std::vector<std::string>& arguments) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--config") {
            ++i;  // its value
            continue;
        }
        if (!arguments[i].starts_with("-")) words.push_back(arguments[i]);
    }
    return words;
}

PageNumber pageNumberOf(std::string_view value) {
    const std::string quoted = ", not \"" + std::string(value) + "\"";
    const std::size_t first = value.find_first_not_of('0');
    // Empty values, any non-digit and all-zero values such as "000" (where first is npos) are
    // refused.
    if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos ||
        first == std::string_view::npos)
        return {0, "must be a whole number of at least 1" + quoted};
    const std::string_view digits = value.substr(first);  // leading zeros say nothing: "010" is 10
    // Only significant digits count: "0000000005" passes as 5, while "1000000000" has ten digits
    // and is refused.
    if (digits.size() > 9) return {0, "must be at most " + std::to_string(kLastPage) + quoted};
    int page = 0;
    // At most nine digits reach this loop, so the value stays below 1,000,000,000 and fits an int.
    for (const char digit : digits) page = page * 10 + (digit - '0');
    return {page, ""};
}

std::string nearestCommand(std::string_view word, const std::vector<std::string>& commands) {
    constexpr std::size_t kTypoEdits = 2;
    if (word.size() > 64) return {};  // no command is that long; nor is a typo of one
    std::string nearest;
    // best starts one past the limit, so only a distance of 2 or less is taken. The strict < keeps
    // the earlier command on a tie, and "serch" against "search" gives distance 1.
    std::size_t best = kTypoEdits + 1;
    for (const std::string& command : commands) {
        // The word is lowered before comparing, but the commands are compared as given.
        const std::size_t distance = editDistance(lowerAscii(word), command);
        if (distance < best) {
            best = distance;
            nearest = command;
        }
    }
    return nearest;
}

CommandLineError readableParseError(const CLI::ParseError& error) {
    const std::string message = error.what();
    const auto [name, rest] = nameAndRest(message);
    if (dynamic_cast<const CLI::ValidationError*>(&error) && !name.empty())
        return {name + " " + rest, false};  // "--page must be a whole number ..."
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) && !name.empty()) {
        // These tests match CLI11's own wording for a missing value and for an option given more
        // than once.
        if (rest.ends_with(" missing")) return {name + " needs a value", true};
        if (rest.starts_with("At Most ")) return {name + " may be given once", true};
    }
    if (const std::size_t colon = message.find(": ");
        dynamic_cast<const CLI::ExtrasError*>(&error) && colon != std::string::npos) {
        const bool several = message.starts_with("The following arguments");
        return {std::string(several ? "unexpected arguments" : "unexpected argument") + message.substr(colon), true};
    }
    // Any other error passes through word for word, with the usage.
    return {message, true};
}

}  // namespace musha::cli
