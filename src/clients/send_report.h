// SPDX-License-Identifier: GPL-3.0-or-later
// What became of addresses sent to a download client, and of a login to it: values a front end words for
// its user (the CLI one stderr line per address not taken, the window one bottom line).
//
//   SendReport report = sendToClient(nas, addresses);
//   if (report.failure == ClientFailure::WrongLogin) say(nas.name + ": " + report.problem);
//   for (const AddressOutcome& a : report.addresses) if (!a.taken) say(a.address + ": " + a.problem);
//
// No text of a report holds a password or a secret.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace musha {

enum class ClientFailure {
    None,         // the client answered and was asked what it was sent
    Unreachable,  // no connection, a time-out, a reset, or an answer past its bounds
    WrongLogin,   // the user name, password or secret was refused
    Banned,       // the client refuses this machine (too many failed logins, or not on its allowed list)
    Unexpected,   // the client answered something that is not its API's answer (a wrong url, another program)
};

struct AddressOutcome {
    std::string address;
    bool taken = false;         // the client holds the torrent now
    bool alreadyThere = false;  // ... and held it before (a duplicate)
    std::string problem;        // why it was not taken, in plain words; empty when taken
};

struct SendReport {
    ClientFailure failure = ClientFailure::None;
    std::string problem;  // one line for a failure of the whole exchange; empty when there was none
    std::string version;  // what the client said it is, when asked (a test of the login)
    std::vector<AddressOutcome> addresses;  // in the order sent, each address once

    std::size_t takenCount() const;
    bool allTaken() const { return failure == ClientFailure::None && takenCount() == addresses.size(); }
};

// A report of `addresses` none of which was taken, for `failure` and its `problem`.
SendReport failedReport(const std::vector<std::string>& addresses, ClientFailure failure, std::string problem);

}  // namespace musha
