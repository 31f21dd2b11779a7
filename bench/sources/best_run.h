// SPDX-License-Identifier: GPL-3.0-or-later
// The best of several runs of a piece of work, as this thread's CPU time and as wall-clock time, after one
// run that warms caches and the allocator. On a shared machine the wall clock counts the time other work
// took the core; CPU time counts this thread's own work (page faults included), so it is the steadier
// figure. Each run may first prepare what it consumes (a fresh copy of an answer), untimed.
//
//   const BestRun bare = bestRun(25, [&] { parse(bytes); });
//   const BestRun read = bestRun(25, [&] { copy = bytes; }, [&] { read(std::move(copy)); });
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>

namespace musha::bench {

struct BestRun {
    double cpuMs = 1e300;
    double wallMs = 1e300;
};

inline double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

inline BestRun bestRun(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
    BestRun best;
    for (int run = -1; run < runs; ++run) {  // run -1 warms up and is not counted
        prepare();
        const double cpuStart = threadCpuMs();
        const auto wallStart = std::chrono::steady_clock::now();
        work();
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
        const double cpu = threadCpuMs() - cpuStart;
        if (run < 0) continue;
        best.cpuMs = std::min(best.cpuMs, cpu);
        best.wallMs = std::min(best.wallMs, wall);
    }
    return best;
}

inline BestRun bestRun(int runs, const std::function<void()>& work) {
    return bestRun(runs, [] {}, work);
}

}  // namespace musha::bench
