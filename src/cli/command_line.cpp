// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include <algorithm>
#include <cstddef>

namespace musha::cli {

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return lowerAscii(c); });
    return lower;
}

// Levenshtein distance of two short words (command names and what a user typed instead).
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> previous(b.size() + 1);
    std::vector<std::size_t> current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t replace = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, replace});
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// CLI11 starts an option's message with its name: "--page: 1 required N missing".
std::pair<std::string, std::string> nameAndRest(const std::string& message) {
    const std::size_t colon = message.find(": ");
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

std::optional<std::string> commandWord(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--config") {
            ++i;  // its value
            continue;
        }
        if (!arguments[i].starts_with("-")) return arguments[i];
    }
    return std::nullopt;
}

std::string nearestCommand(std::string_view word, const std::vector<std::string>& commands) {
    constexpr std::size_t kTypoEdits = 2;
    if (word.size() > 64) return {};  // no command is that long; nor is a typo of one
    std::string nearest;
    std::size_t best = kTypoEdits + 1;
    for (const std::string& command : commands) {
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
        if (rest.ends_with(" missing")) return {name + " needs a value", true};
        if (rest.starts_with("At Most ")) return {name + " may be given once", true};
    }
    if (const std::size_t colon = message.find(": ");
        dynamic_cast<const CLI::ExtrasError*>(&error) && colon != std::string::npos) {
        const bool several = message.starts_with("The following arguments");
        return {std::string(several ? "unexpected arguments" : "unexpected argument") + message.substr(colon), true};
    }
    return {message, true};
}

}  // namespace musha::cli
