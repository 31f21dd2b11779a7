// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting in a test for something another thread brings about: the condition is looked at every 10 ms
// until it holds or `bound` has passed, so a fault fails the test instead of hanging it.
//
//   ASSERT_TRUE(waitUntil([&] { return session.workersRunning() == 0; }));
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace musha::testing {

// True as soon as `condition` holds; false when it still does not after `bound`.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds bound = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace musha::testing
