// SPDX-License-Identifier: GPL-3.0-or-later
// The memory of endpoints' rows per request: one asking per endpoint however many workers need it, a
// failure remembered, a stopped asking or a stopped wait teaching nothing.
#include "sources/page_size_memory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "sources/torznab_source.h"

namespace musha {
namespace {

Source endpoint(const std::string& key = "jackett") {
    TorznabEndpoint named;
    named.key = key;
    named.apiKey = "k";
    return torznabSource(named, *endpointAddress("http://127.0.0.1:9117/api"), "config.toml");
}

CapsReading said(int rows) { return CapsReading{rows, "", false}; }

// Eight workers run learn on one endpoint at once; the asking is held open until all of them have
// started, so the memory must make the other seven wait for the first asking rather than start
// their own.
TEST(PageSizeMemory, WorkersThatNeedOneEndpointAtOnceAskItOnce) {
    PageSizeMemory memory;
    const Source jackett = endpoint();
    constexpr int kWorkers = 8;
    // Each worker counts down before it calls learn, and the asking callback waits on this latch,
    // so the asking cannot finish before every worker is on its way.
    std::latch started(kWorkers);
    std::atomic<int> asked{0};
    std::vector<std::optional<CapsReading>> learnt(kWorkers);
    {
        // The jthreads join when this block ends, so the checks below see each worker's stored
        // reading.
        std::vector<std::jthread> workers;
        for (int i = 0; i < kWorkers; ++i)
            workers.emplace_back([&, i] {
                started.count_down();
                // learn runs one callback: asked ends at 1. Yet every worker gets back the same
                // reading with 50 rows.
                learnt[i] = memory.learn(jackett, {}, [&] {
                    started.wait();  // every worker is on its way: the others find this asking going on
                    ++asked;
                    return said(50);
                });
            });
    }
    EXPECT_EQ(asked.load(), 1);
    for (const std::optional<CapsReading>& reading : learnt) EXPECT_EQ(reading->rows, 50);
    EXPECT_EQ(memory.rowsPerRequest(jackett), 50);
    // The memory is keyed per endpoint: a source built with key "prowlarr" has no rows stored
    // after "jackett" was asked.
    EXPECT_EQ(memory.rowsPerRequest(endpoint("prowlarr")), std::nullopt);  // another endpoint: not asked yet
}

TEST(PageSizeMemory, AStoppedAskingTeachesNothingAFailedOneIsKept) {
    PageSizeMemory memory;
    const Source jackett = endpoint();
    // A reading whose third field is true is not remembered. learn returns nullopt and known stays
    // empty, so a later learn asks again.
    EXPECT_EQ(memory.learn(jackett, {}, [] { return CapsReading{std::nullopt, "", true}; }), std::nullopt);
    EXPECT_EQ(memory.known(jackett), std::nullopt);

    // A reading with a problem and no rows is kept. rowsPerRequest then falls back to
    // kTorznabPageRows, and a second learn returns the kept problem without running its callback.
    const std::optional<CapsReading> failed =
        memory.learn(jackett, {}, [] { return CapsReading{std::nullopt, "HTTP status 404", false}; });
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->problem, "HTTP status 404");
    EXPECT_EQ(memory.rowsPerRequest(jackett), kTorznabPageRows);
    const std::optional<CapsReading> again = memory.learn(jackett, {}, [] {
        ADD_FAILURE() << "asked again";
        return said(50);
    });
    EXPECT_EQ(again->problem, "HTTP status 404");
}

TEST(PageSizeMemory, AWorkerAskedToStopLeavesTheWaitAndTheAskingGoesOn) {
    PageSizeMemory memory;
    const Source jackett = endpoint();
    // asking tells the test that the first callback has begun; answer holds that callback until
    // the stopped caller has come back.
    std::latch asking(1);
    std::latch answer(1);
    std::optional<CapsReading> first;
    std::jthread asker([&] {
        first = memory.learn(jackett, {}, [&] {
            asking.count_down();
            answer.wait();
            return said(40);
        });
    });
    asking.wait();
    std::stop_source stop;
    stop.request_stop();
    // A caller whose stop token is already stopped returns nullopt instead of waiting on the
    // asking under way. Its reading of 1 never reaches the memory.
    EXPECT_EQ(memory.learn(jackett, stop.get_token(), [] { return said(1); }), std::nullopt);
    // The first asking is released only now. It still completes, and its 40 rows are stored.
    answer.count_down();
    asker.join();
    EXPECT_EQ(first->rows, 40);
    EXPECT_EQ(memory.rowsPerRequest(jackett), 40);
}

}  // namespace
}  // namespace musha
