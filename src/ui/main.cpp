// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app.h"

// Program entry: passes the command line to musha::startUp and returns its exit code.
int main(int argc, char** argv) { return musha::startUp(argc, argv); }
