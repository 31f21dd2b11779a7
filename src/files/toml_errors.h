// SPDX-License-Identifier: GPL-3.0-or-later
// The error lines of the TOML files musha reads (configuration, source definitions): "file:line: key:
// problem", thrown as the reader's own exception type. Before the parser sees a text, its size and depth
// are checked (toml_bounds.h): "file: is larger than 1 MiB", "file:3: a key of more than 32 dotted parts".
//
//   toml::table root = parseTomlOrThrow<ConfigError>(content, "config.toml");
//   failAt<ConfigError>("config.toml", node.source(), "sites.lesou", "must be a string");
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>

#include <toml++/toml.h>

#include "files/toml_bounds.h"

namespace musha {

// `message` with its control characters written as escapes ("\n", "\x1b"): a value or a file name echoed
// in an error keeps it one line.
inline std::string oneLine(std::string_view message) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string line;
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            line += c;
        } else if (c == '\n') {
            line += "\\n";
        } else if (c == '\t') {
            line += "\\t";
        } else {
            line += "\\x";
            line += kHex[byte >> 4];
            line += kHex[byte & 0xf];
        }
    }
    return line;
}

// Line `number` (1-based) of `content`, without its leading blanks; "" past the end.
inline std::string_view lineAt(std::string_view content, std::size_t number) {
    std::size_t start = 0;
    for (std::size_t line = 1; line < number; ++line) {
        start = content.find('\n', start);
        if (start == std::string_view::npos) return {};
        ++start;
    }
    std::string_view line = content.substr(start, content.find('\n', start) - start);
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    return line;
}

template <typename Error>
[[noreturn]] void failAt(std::string_view file, const toml::source_region& where, std::string_view key,
                         std::string_view problem) {
    std::ostringstream message;
    message << file << ":" << where.begin.line << ": " << key << ": " << problem;
    throw Error(oneLine(message.str()));
}

// A text past the bounds names the file (and the line), a syntax error the file, the line and toml++'s
// description.
template <typename Error>
toml::table parseTomlOrThrow(std::string_view content, std::string_view fileName) {
    if (const auto fault = checkTomlBounds(content)) {
        std::ostringstream message;
        message << fileName;
        if (fault->line > 0) message << ":" << fault->line;
        message << ": " << fault->problem;
        throw Error(oneLine(message.str()));
    }
    try {
        return toml::parse(content, fileName);
    } catch (const toml::parse_error& error) {
        std::ostringstream message;
        message << fileName << ":" << error.source().begin.line << ": " << error.description();
        // A regex in double quotes is the usual cause: there a backslash starts an escape of TOML's own.
        if (lineAt(content, error.source().begin.line).starts_with("regex"))
            message << " (write a regex in single quotes, regex = '...', where a backslash stands for itself)";
        throw Error(oneLine(message.str()));
    }
}

}  // namespace musha
