// SPDX-License-Identifier: GPL-3.0-or-later
// How the benchmark report writes: every line to the terminal and into the markdown text that --markdown
// saves; and the lines a benchmark program prints, taken into the report as they are.
//
//   Table table;
//   table.line(format("| %s | %.1f | <= 100 %s |", what, ms, verdict(ms <= 100).c_str()));
//   programLines(table, "build/bench/ui/list-bench 5");   // its own table, or why it has none
#pragma once

#include <cstdio>
#include <sstream>
#include <string>

namespace musha::report {

class Table {
public:
    void line(const std::string& text);  // to the terminal and into the markdown
    std::string markdown() const;

private:
    std::ostringstream markdown_;
};

// printf's text of `pattern`, cut at 511 bytes.
std::string format(const char* pattern, auto... values) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

// "met" or "NOT MET", beside a goal.
std::string verdict(bool met);

// Every line `commandLine` (run by the shell, its error output dropped) prints, into the table; a program
// that cannot start or fails says so in a line of its own, so that a figure it did not measure never just
// goes missing.
void programLines(Table& table, const std::string& commandLine);

}  // namespace musha::report
