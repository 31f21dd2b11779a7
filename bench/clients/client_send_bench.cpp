// SPDX-License-Identifier: GPL-3.0-or-later
// client-send-bench [RUNS]: sending magnet addresses to the real download clients, each on loopback in a
// network namespace of this process's own that has only loopback (run as root, as CI does). Per kind, in
// turns, RUNS times after one warm-up round: one address sent, then 100 at once, each timed from the call
// of sendToClient to its return ("sent") and on to the daemon's own API listing every torrent sent
// ("listed"). Prints the medians and 100 at once against one, with the goal of 2× beside it.
//
// Where the daemons cannot run (not root, no namespace, a daemon not installed) it prints one line saying
// why it measured nothing, and ends with 0.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../../tests/clients/daemon_set.h"
#include "clients/download_client.h"

namespace {

using namespace musha;
using testing::DaemonSet;

constexpr int kManyAddresses = 100;
constexpr double kManyGoal = 2.0;  // 100 addresses at once take at most this many times one
const auto kListedBound = std::chrono::seconds(30);

struct SendTimes {
    double sentMs = 0;    // the call of sendToClient, to its return
    double listedMs = 0;  // the same call, to the daemon listing every torrent sent; -1 when it never did
    std::string problem;  // what went wrong; empty when every address was taken
};

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Sends the addresses numbered from `first` (`count` of them) and waits for the daemon to list them all,
// asking it every millisecond or so.
SendTimes timeSend(DaemonSet& daemons, const ClientSettings& client, int first, int count) {
    std::vector<std::string> addresses, hashes;
    for (int n = first; n < first + count; ++n) {
        addresses.push_back(testing::magnet(n));
        hashes.push_back(testing::hashNumber(n));
    }
    SendTimes times;
    const auto start = std::chrono::steady_clock::now();
    const SendReport report = sendToClient(client, addresses);
    times.sentMs = msSince(start);
    if (!report.allTaken()) {
        times.problem = reportSummary(client, report);
        return times;
    }
    while (daemons.heldCount(client.kind, hashes) < hashes.size()) {
        if (std::chrono::steady_clock::now() - start > kListedBound) {
            times.listedMs = -1;
            times.problem = client.name + ": not every torrent sent was listed within 30 s";
            return times;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    times.listedMs = msSince(start);
    return times;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct KindFigures {
    std::string version;
    std::vector<double> oneSent, oneListed, manySent, manyListed;
    std::string problem;
};

KindFigures measureKind(DaemonSet& daemons, ClientKind kind, int runs, int& nextNumber) {
    const ClientSettings client = daemons.client(kind);
    KindFigures figures;
    figures.version = testClient(client).version;
    for (int run = -1; run < runs && figures.problem.empty(); ++run) {  // run -1 warms up
        const SendTimes one = timeSend(daemons, client, nextNumber, 1);
        nextNumber += 1;
        const SendTimes many = timeSend(daemons, client, nextNumber, kManyAddresses);
        nextNumber += kManyAddresses;
        figures.problem = !one.problem.empty() ? one.problem : many.problem;
        if (run < 0 || !figures.problem.empty()) continue;
        figures.oneSent.push_back(one.sentMs);
        figures.oneListed.push_back(one.listedMs);
        figures.manySent.push_back(many.sentMs);
        figures.manyListed.push_back(many.listedMs);
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (const std::string why = DaemonSet::unavailable(); !why.empty()) {
        std::printf("sending to download clients: not measured: %s\n", why.c_str());
        return 0;
    }
    DaemonSet daemons(std::filesystem::temp_directory_path() / ("musha-client-send-bench-" + std::to_string(getpid())));
    if (!daemons.failure().empty()) {
        std::printf("sending to download clients: not measured: %s\n", firstLineOf(daemons.failure()).c_str());
        return 1;
    }

    std::printf("sending magnet addresses (no trackers, paused) to each client on loopback, median of %d runs in turns\n",
                runs);
    std::printf("%-13s %-36s %9s %9s %9s %10s %11s  %s\n", "kind", "version", "1 sent", "1 listed", "100 sent",
                "100 listed", "100/1 sent", "goal");
    int nextNumber = 1;
    bool failed = false;
    for (const ClientKind kind : {ClientKind::Qbittorrent, ClientKind::Transmission, ClientKind::Aria2}) {
        const KindFigures f = measureKind(daemons, kind, runs, nextNumber);
        const std::string name(clientKindName(kind));
        if (!f.problem.empty()) {
            std::printf("%-13s not measured: %s\n", name.c_str(), f.problem.c_str());
            failed = true;
            continue;
        }
        const double ratio = median(f.manySent) / median(f.oneSent);
        std::printf("%-13s %-36s %9.1f %9.1f %9.1f %10.1f %11.2f  <= %.0f %s\n", name.c_str(), f.version.c_str(),
                    median(f.oneSent), median(f.oneListed), median(f.manySent), median(f.manyListed), ratio, kManyGoal,
                    ratio <= kManyGoal ? "met" : "NOT MET");
    }
    std::printf("ms from the call of sendToClient: to its return (sent), to the daemon's own API listing every "
                "torrent sent (listed)\n");
    return failed ? 1 : 0;
}
