// SPDX-License-Identifier: GPL-3.0-or-later
// The bounds a TOML file musha reads must keep before the TOML parser sees it: its size, the dotted parts
// of one key or table header, and how deep its tables and lists nest. The parser recurses once per level of
// a dotted key or header, so a small file of 50,000 dots would otherwise overflow the stack.
//
//   if (auto fault = checkTomlBounds(text))   // fault->line (0: the whole file), fault->problem
//       throw Error(file + ":" + std::to_string(fault->line) + ": " + fault->problem);
//
// The check is a small scanner that knows TOML's strings (basic, literal, multi-line) and comments well
// enough not to count what they hold: a regex with dots in a quoted string is not a dotted key. It passes
// every well-formed file within the bounds; a malformed file it passes is left to the parser's own error.
// It also refuses the few texts on which the parser's test for a non-ASCII blank has no defined answer: a
// non-ASCII character outside strings and comments (never TOML), and some characters right after a
// backslash in a multi-line basic string.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace musha {

struct TomlBounds {
    std::size_t maxBytes = 1u << 20;  // 1 MiB: a configuration or a definition is a few KiB
    int maxKeyParts = 32;             // dotted parts of one key ("a.b.c" has 3) or one [table] header
    int maxDepth = 64;                // tables and lists around a value, headers and keys included
};

struct TomlBoundsFault {
    std::size_t line = 0;  // 1-based; 0 when the fault is the whole file (its size)
    std::string problem;   // "is larger than 1 MiB", "a key of more than 32 dotted parts", ...
};

// nullopt when `text` keeps within `bounds`.
std::optional<TomlBoundsFault> checkTomlBounds(std::string_view text, const TomlBounds& bounds = {});

// "1 MiB", "64 MiB", "512 KiB" or "100 bytes": a size as the messages write it.
std::string byteSizeText(std::size_t bytes);

}  // namespace musha
