// SPDX-License-Identifier: GPL-3.0-or-later
// aria2's JSON-RPC: every address in one request, a system.multicall of aria2.addUri calls, each with
// "token:<secret>" first (when a secret is set), the address, and the options dir and pause. A call's
// JSON-RPC error is the client's refusal in its own words; "Unauthorized" is a wrong secret.
#pragma once

#include <string>
#include <vector>

#include "clients/client_settings.h"
#include "clients/send_report.h"
#include "net/http_limits.h"

namespace musha {

// Sends `addresses` (checked already); none: asks aria2.getVersion, which tests the secret.
SendReport sendToAria2(const ClientSettings& client, const std::vector<std::string>& addresses, const HttpLimits& limits);

}  // namespace musha
