// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_table.h"

#include <sys/wait.h>

#include <iostream>

namespace musha::report {

// Writes each line to standard output and to the markdown buffer, adding a newline to both.
void Table::line(const std::string& text) {
    std::cout << text << '\n';
    markdown_ << text << '\n';
}

std::string Table::markdown() const { return markdown_.str(); }

std::string verdict(bool met) { return met ? "met" : "NOT MET"; }

void programLines(Table& table, const std::string& commandLine) {
    FILE* pipe = popen((commandLine + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        table.line("not measured: " + commandLine + " could not be started");
        return;
    }
    char buffer[512];
    // A line longer than 511 bytes arrives in pieces, and each piece becomes its own table line.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string text(buffer);
        // Drops the newline fgets keeps, since line() adds one itself.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        table.line(text);
    }
    const int status = pclose(pipe);
    // Reports the exit code if the program exited normally, otherwise the raw wait status.
    if (status != 0)
        table.line("not measured in full: " + commandLine + " ended with status " +
                   std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : status));
}

}  // namespace musha::report
