#include "ui/session_bridge.h"

namespace musha {

void SessionBridge::sourceReported(std::uint64_t cycle, SourceId id, int count) {
    emit reported(cycle, static_cast<int>(indexOf(id)), count);
}

void SessionBridge::listEmptied(std::uint64_t cycle) { emit emptied(cycle); }

}  // namespace musha
