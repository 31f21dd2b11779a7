// SPDX-License-Identifier: GPL-3.0-or-later
// Six searches fetch at once, one worker each: six calls on six threads must take about as long as one.
// Six loopback endpoints each answer after 300 ms; the program prints the time of one call, of six at
// once, and their ratio (about 1 when calls never wait for each other, 6 when they run one by one).
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/web_client.h"
#include "raw_http_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using musha::testing::RawHttpServer;
using musha::testing::Reply;

constexpr int kCalls = 6;
constexpr int kRounds = 5;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The best of several rounds, so that a busy moment of the shared machine does not decide the figure.
template <typename Run>
double bestOf(Run run) {
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        const Clock::time_point start = Clock::now();
        run();
        best = std::min(best, millisecondsSince(start));
    }
    return best;
}

}  // namespace

int main() {
    const Reply slow{.body = std::string(32 * 1024, 'x'), .delay = std::chrono::milliseconds(300)};
    std::vector<std::unique_ptr<RawHttpServer>> servers;
    for (int i = 0; i < kCalls; ++i) servers.push_back(std::make_unique<RawHttpServer>(std::map<std::string, Reply>{{"/search", slow}}));

    const musha::WebClient web;
    bool allArrived = true;
    const double one = bestOf([&] { allArrived &= web.fetchBytes(servers[0]->address("/search?q=1")).size() == slow.body.size(); });
    const double six = bestOf([&] {
        std::array<std::size_t, kCalls> sizes{};
        {
            std::vector<std::jthread> workers;
            for (int i = 0; i < kCalls; ++i) {
                workers.emplace_back([&, i] { sizes[i] = web.fetchBytes(servers[i]->address("/search?q=1")).size(); });
            }
        }
        for (const std::size_t size : sizes) allArrived &= size == slow.body.size();
    });

    std::printf("one call:          %7.1f ms\n", one);
    std::printf("six calls at once: %7.1f ms\n", six);
    std::printf("ratio six/one:     %7.2f\n", six / one);
    if (!allArrived) {
        std::printf("some calls did not receive their whole body\n");
        return 1;
    }
    return 0;
}
