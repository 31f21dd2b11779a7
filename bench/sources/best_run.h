// SPDX-License-Identifier: GPL-3.0-or-later
// The best of several runs of a piece of work, as this thread's CPU time and as wall-clock time, after one
// run that warms caches and the allocator. On a shared machine the wall clock counts the time other work
// took the core; CPU time counts this thread's own work (page faults included), so it is the steadier
// figure. Each run may first prepare what it consumes (a fresh copy of an answer), untimed.
//
// keepFreedMemory() first: memory a run frees stays with the allocator for the next run, instead of going
// back to the kernel whenever the heap's top happens to be free (or being mapped afresh for each large
// block), so that no run pays for fresh pages that another, alike, did not: which runs did depended on
// the order of the allocations, and turned the same work into 13 ms or 47 ms.
//
//   const BestRun bare = bestRun(25, [&] { parse(bytes); });
//   const BestRun read = bestRun(25, [&] { copy = bytes; }, [&] { read(std::move(copy)); });
//   const auto [parsed, read] = bestRunsInTurn(25, {[&] { copy = bytes; }, parse}, {[&] { copy = bytes; }, read});
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <utility>

#include <malloc.h>

namespace musha::bench {

struct BestRun {
    double cpuMs = 1e300;
    double wallMs = 1e300;
};

inline void keepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the most glibc takes
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

inline double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One timed run of `work` after an untimed `prepare`, kept in `best` when `counted`.
inline void timeRun(BestRun& best, bool counted, const std::function<void()>& prepare,
                    const std::function<void()>& work) {
    prepare();
    const double cpuStart = threadCpuMs();
    const auto wallStart = std::chrono::steady_clock::now();
    work();
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = threadCpuMs() - cpuStart;
    if (!counted) return;
    best.cpuMs = std::min(best.cpuMs, cpu);
    best.wallMs = std::min(best.wallMs, wall);
}

inline BestRun bestRun(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
    BestRun best;
    for (int run = -1; run < runs; ++run) timeRun(best, run >= 0, prepare, work);  // run -1 warms up
    return best;
}

// Two pieces of work to be compared, run in turns: a virtual machine's speed can change for a while (its
// host busy with others), and runs in turns meet such a spell alike, where runs one after the other can
// give one piece a slow spell and the other a fast one.
struct WorkToTime {
    std::function<void()> prepare;
    std::function<void()> work;
};

inline std::pair<BestRun, BestRun> bestRunsInTurn(int runs, const WorkToTime& first, const WorkToTime& second) {
    std::pair<BestRun, BestRun> best;
    for (int run = -1; run < runs; ++run) {  // run -1 warms up
        timeRun(best.first, run >= 0, first.prepare, first.work);
        timeRun(best.second, run >= 0, second.prepare, second.work);
    }
    return best;
}

inline BestRun bestRun(int runs, const std::function<void()>& work) {
    return bestRun(runs, [] {}, work);
}

}  // namespace musha::bench
