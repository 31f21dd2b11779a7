// SPDX-License-Identifier: GPL-3.0-or-later
// Sending addresses to a download client the user named in config.toml, whatever its kind: the one
// entry point of the front ends.
//
//   SendReport report = sendToClient(config.clients[0], {"magnet:?xt=urn:btih:…", "file:///etc/passwd"});
//   // the magnet address sent in one login and one request; the file: address refused, never sent
//   SendReport check = testClient(config.clients[0]);   // logs in; report.version says what answered
//
// Each call blocks until the client answered or a bound of `limits` ended it: run it off a window's thread.
#pragma once

#include <string>
#include <vector>

#include "clients/client_exchange.h"
#include "clients/client_settings.h"
#include "clients/send_report.h"

namespace musha {

// Every address of `addresses` gets one outcome, in the order given; the same address given twice is sent
// once and reported once. One that sendableAddressProblem refuses is never sent (its problem says why);
// when none is left, nothing at all is sent.
SendReport sendToClient(const ClientSettings& client, const std::vector<std::string>& addresses,
                        const HttpLimits& limits = clientLimits());

// Logs in to `client` and asks what it is; a report without addresses.
SendReport testClient(const ClientSettings& client, const HttpLimits& limits = clientLimits());

// One line of what a report says, for a front end: "3 sent to nas", "2 of 3 sent to nas", or the
// failure ("nas: wrong user name or password").
std::string reportSummary(const ClientSettings& client, const SendReport& report);

}  // namespace musha
