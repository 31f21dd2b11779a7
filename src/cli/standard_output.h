// SPDX-License-Identifier: GPL-3.0-or-later
// Standard output that may be closed (`>&-`) or full (`> /dev/full`): a command whose output was lost
// says so and fails, rather than exit 0 with nothing printed.
//
//   holdClosedStandardOutput();                        // first thing in main
//   ...
//   return checkedOutput(status, std::cout, std::cerr); // 1 and one line when stdout could not be written
#pragma once

#include <ostream>

namespace musha::cli {

// A closed standard output is held by /dev/null opened for reading: no file or socket the program opens
// later can become descriptor 1 and receive its output, and every write to it fails.
void holdClosedStandardOutput();

// `status`, once `out` is flushed; when it could not be written: one line on `err` ("musha-cli: cannot
// write standard output: …") and 1 for a status of 0 (another status stays as it is).
int checkedOutput(int status, std::ostream& out, std::ostream& err);

}  // namespace musha::cli
