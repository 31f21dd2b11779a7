// SPDX-License-Identifier: GPL-3.0-or-later
// qBittorrent's Web API v2: a login (form username, password; the SID cookie), then one torrents/add of
// every address (multipart, "urls" one a line, with category, tags, savepath and paused, and stopped for
// the API of qBittorrent 5). Every request carries a Referer and an Origin of the client's own address,
// which its CSRF check asks for.
//
// qBittorrent answers "Ok." when it took at least one address and "Fails." when it took none; a
// magnet address it did not take is then looked up by its info-hash (torrents/info): one the client holds
// already counts as taken, a duplicate. A wrong login is "Fails." to the login; a 403 is a ban after too
// many of them.
#pragma once

#include <string>
#include <vector>

#include "clients/client_settings.h"
#include "clients/send_report.h"
#include "net/http_limits.h"

namespace musha {

// Sends `addresses` (checked already) in one request after one login; none: logs in and asks the version.
SendReport sendToQbittorrent(const ClientSettings& client, const std::vector<std::string>& addresses,
                             const HttpLimits& limits);

}  // namespace musha
