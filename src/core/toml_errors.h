// The error lines of the TOML files musha reads (configuration, source definitions): "file:line: key:
// problem", thrown as the reader's own exception type. Before the parser sees a text, its size and depth
// are checked (toml_bounds.h): "file: is larger than 1 MiB", "file:3: a key of more than 32 dotted parts".
//
//   toml::table root = parseTomlOrThrow<ConfigError>(content, "config.toml");
//   failAt<ConfigError>("config.toml", node.source(), "sites.lesou", "must be a string");
#pragma once

#include <sstream>
#include <string_view>

#include <toml++/toml.h>

#include "core/toml_bounds.h"

namespace musha {

template <typename Error>
[[noreturn]] void failAt(std::string_view file, const toml::source_region& where, std::string_view key,
                         std::string_view problem) {
    std::ostringstream message;
    message << file << ":" << where.begin.line << ": " << key << ": " << problem;
    throw Error(message.str());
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
        throw Error(message.str());
    }
    try {
        return toml::parse(content, fileName);
    } catch (const toml::parse_error& error) {
        std::ostringstream message;
        message << fileName << ":" << error.source().begin.line << ": " << error.description();
        throw Error(message.str());
    }
}

}  // namespace musha
