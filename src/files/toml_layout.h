// SPDX-License-Identifier: GPL-3.0-or-later
// Where each statement of a TOML text stands, byte by byte: its table headers and its key/value lines,
// with the full key each one names. What an editor needs to change one value or drop one table and leave
// every other byte (comments, blank lines, spacing, key order) as the user wrote it.
//
//   for (const TomlStatement& s : tomlLayout(text))
//       if (s.kind == TomlStatement::Kind::KeyValue && s.path == std::vector<std::string>{"app", "proxy"})
//           text.replace(s.valueBegin, s.valueEnd - s.valueBegin, "\"proxy.example:3128\"");
//
// The text must be one the TOML reader accepts (parse it first): the scanner knows strings, comments,
// lists and inline tables well enough to find where a statement ends, not to check it. On any other text
// it still ends, in time linear in the text, but what it says is unspecified.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace musha {

struct TomlStatement {
    enum class Kind { Header, ArrayHeader, KeyValue };
    Kind kind = Kind::KeyValue;
    // A header's table ({"torznab", "jackett"} for [torznab.jackett]); a key/value's whole key, its
    // section's header first ({"torznab", "jackett", "url"} for url = ... under that header). Quoted
    // parts are given as they read, escapes undone.
    std::vector<std::string> path;
    std::size_t sectionParts = 0;  // how many leading parts of `path` the section's header gave
    std::size_t begin = 0;         // the start of its first line (its indentation included)
    std::size_t valueBegin = 0;    // a key/value's value: from its first byte ...
    std::size_t valueEnd = 0;      // ... to just past its last (no blanks, no comment)
    std::size_t end = 0;           // just past the line break that ends its last line (or the text's end)
};

// The statements of `text`, in their order. Comments and blank lines between statements belong to none.
std::vector<TomlStatement> tomlLayout(std::string_view text);

}  // namespace musha
