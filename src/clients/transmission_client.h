// SPDX-License-Identifier: GPL-3.0-or-later
// Transmission's RPC: torrent-add of each address (the RPC takes one a call), with download-dir, paused
// and labels, over HTTP basic authentication when a user name or password is set. The first answer is a
// 409 with the X-Transmission-Session-Id header, which every later request carries; a 409 on any request
// takes the new id and sends the request again, once. "torrent-added" and "torrent-duplicate" both mean
// the client holds the torrent; any other result is the client's refusal, in its own words.
#pragma once

#include <string>
#include <vector>

#include "clients/client_settings.h"
#include "clients/send_report.h"
#include "net/http_limits.h"

namespace musha {

// Sends `addresses` (checked already); none: asks session-get for the version, which tests the login.
SendReport sendToTransmission(const ClientSettings& client, const std::vector<std::string>& addresses,
                              const HttpLimits& limits);

}  // namespace musha
