// SPDX-License-Identifier: GPL-3.0-or-later
// The sources-dialog section of the benchmark report: the time from the dialog's construction to the first
// paint of its table with 64 sources, offscreen, on X11 (the report's display, or an Xvfb of its own when
// it has none) and, given bench/ui/under_weston.sh, on Wayland under headless weston. sources-dialog-bench
// prints each platform's table, its goal (at most 100 ms) and verdict included.
#pragma once

#include <string>

#include "report_table.h"

namespace musha::report {

// `underWeston` empty: the Wayland figures are said to be missing, and why.
void sourcesDialogSection(Table& table, const std::string& sourcesDialogBench, const std::string& underWeston,
                          bool quick);

}  // namespace musha::report
