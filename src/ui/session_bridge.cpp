// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/session_bridge.h"

namespace musha {

// The source's catalog place is narrowed to int for the signal, and the cycle passes through
// unchanged.
void SessionBridge::sourceReported(std::uint64_t cycle, std::size_t source, int count) {
    emit reported(cycle, static_cast<int>(source), count);
}

void SessionBridge::listEmptied(std::uint64_t cycle) { emit emptied(cycle); }

}  // namespace musha
