// The bounds every HTTP call of musha works within, so a silent, trickling or endless server can never
// hold a worker or eat the machine's memory.
#pragma once

#include <chrono>
#include <cstddef>

namespace musha {

struct HttpLimits {
    std::chrono::milliseconds connectTimeout{18'000};  // to establish the connection
    std::chrono::milliseconds stallTimeout{18'000};    // no byte sent or received for this long ends the call
    std::chrono::milliseconds totalTimeout{60'000};    // the whole call, whatever the server does
    std::size_t maxBodyBytes = 64u << 20;              // reading stops here; what was read is kept
};

}  // namespace musha
