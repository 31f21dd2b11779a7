// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources_dialog_figures.h"

#include <cstdlib>

namespace musha::report {

namespace {

// Each run names its platform, so that the session the report runs in does not choose it.
std::string onX11(const std::string& command) {
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') return "env QT_QPA_PLATFORM=xcb " + command;
    return "xvfb-run -a -s '-screen 0 1280x1024x24' env QT_QPA_PLATFORM=xcb " + command;
}

}  // namespace

void sourcesDialogSection(Table& table, const std::string& sourcesDialogBench, const std::string& underWeston,
                          bool quick) {
    const std::string command = sourcesDialogBench + (quick ? " 3" : " 20");
    programLines(table, "env QT_QPA_PLATFORM=offscreen " + command);
    table.line("");
    programLines(table, onX11(command));
    table.line("");
    if (underWeston.empty())
        table.line("Not measured on Wayland: no --under-weston script was given (bench/report passes it when weston "
                   "is installed).");
    else
        programLines(table, underWeston + " " + command);
    table.line("");
}

}  // namespace musha::report
