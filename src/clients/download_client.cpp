// SPDX-License-Identifier: GPL-3.0-or-later
#include "clients/download_client.h"

#include <algorithm>

#include "clients/aria2_client.h"
#include "clients/qbittorrent_client.h"
#include "clients/sendable_address.h"
#include "clients/transmission_client.h"

namespace musha {

namespace {

// An empty address list makes each kind's function test the login instead of sending.
SendReport sendByKind(const ClientSettings& client, const std::vector<std::string>& addresses, const HttpLimits& limits) {
    switch (client.kind) {
        case ClientKind::Qbittorrent: return sendToQbittorrent(client, addresses, limits);
        case ClientKind::Transmission: return sendToTransmission(client, addresses, limits);
        case ClientKind::Aria2: return sendToAria2(client, addresses, limits);
    }
    // Reached only for a kind outside the enum: an empty report with no failure.
    return {};
}

}  // namespace

SendReport sendToClient(const ClientSettings& client, const std::vector<std::string>& addresses, const HttpLimits& limits) {
    // Drops later repeats and keeps each address at its first position; each check is a linear
    // search.
    std::vector<std::string> unique;
    for (const std::string& address : addresses)
        if (std::find(unique.begin(), unique.end(), address) == unique.end()) unique.push_back(address);
    std::vector<std::string> sendable;
    for (const std::string& address : unique)
        if (!sendableAddressProblem(address)) sendable.push_back(address);

    SendReport sent;
    // When every address is refused, nothing is sent and sent stays an empty report with no
    // failure.
    if (!sendable.empty()) sent = sendByKind(client, sendable, limits);
    // The outcomes in the order given, the refused ones among them.
    SendReport report{.failure = sent.failure, .problem = sent.problem, .version = sent.version, .addresses = {}};
    for (const std::string& address : unique) {
        // The same check as the filter above, so a refused address gets its problem here and never
        // appears among the sent outcomes.
        if (const auto problem = sendableAddressProblem(address)) {
            report.addresses.push_back({address, false, false, "not sent: the address " + *problem});
            continue;
        }
        const auto found = std::find_if(sent.addresses.begin(), sent.addresses.end(),
                                        [&](const AddressOutcome& o) { return o.address == address; });
        // An address the kind's function left out of its report still gets an outcome, stated as
        // unanswered.
        report.addresses.push_back(found != sent.addresses.end() ? *found
                                                                 : AddressOutcome{address, false, false, "the client gave no answer for it"});
    }
    return report;
}

// The empty list makes the kind's function log in and ask the version, sending nothing.
SendReport testClient(const ClientSettings& client, const HttpLimits& limits) { return sendByKind(client, {}, limits); }

std::string reportSummary(const ClientSettings& client, const SendReport& report) {
    // A failure with nothing taken gives the name and the problem. Otherwise the count is used: 2
    // of 3 taken gives "2 of 3 sent to nas", and 3 of 3 gives "3 sent to nas".
    if (report.failure != ClientFailure::None && report.takenCount() == 0) return client.name + ": " + report.problem;
    const std::size_t taken = report.takenCount();
    std::string line = taken == report.addresses.size() ? std::to_string(taken)
                                                        : std::to_string(taken) + " of " + std::to_string(report.addresses.size());
    return line + " sent to " + client.name;
}

}  // namespace musha
