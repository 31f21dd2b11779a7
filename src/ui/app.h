// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's entry and end.
//
//   int main(int argc, char** argv) { return musha::startUp(argc, argv); }
//
// startUp reads the command line (--config FILE, --demo; --version and --help are answered before any
// display is needed) and the configuration, creates the search session and MainWindow, and runs the event
// loop until the last window is gone. shutDown then runs once, and the process ends at once: workers still
// waiting on a site do not delay the end. `windowShown`, when
// given, is called with the main window right after it is shown (the start-up benchmark watches it).
#pragma once

#include <functional>

class QWidget;

namespace musha {

int startUp(int argc, char** argv, const std::function<void(QWidget&)>& windowShown = {});

// Runs once per process, however the program ends; later calls do nothing.
void shutDown();

}  // namespace musha
