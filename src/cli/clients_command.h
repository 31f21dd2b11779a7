// SPDX-License-Identifier: GPL-3.0-or-later
// musha-cli send and clients: addresses sent to a download client of config.toml, the clients listed, and
// each one's login tried.
//
//   musha-cli send nas 'magnet:?xt=urn:btih:…' 'magnet:?xt=urn:btih:…'
//   musha-search … | cut -f4 | musha-cli send nas -      # addresses from standard input, one a line
//   musha-cli clients                                     # name, kind, url, user, category, folder, paused
//   musha-cli clients test                                # logs in to each and says what answered
//
// No output holds a password or a secret.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "config/site_config.h"

namespace musha::cli {

struct SendCommand {
    std::string clientName;
    std::vector<std::string> addresses;  // "-" stands for the lines of standard input
};

// 0 when the client took every address ("N sent to NAME" on `out`); 1 with one line on `err` per address
// it did not take, saying why. UsageError for a client name the configuration lacks, for no address at
// all, and for standard input past its bounds.
int runSend(const SiteConfig& config, const SendCommand& command, std::istream& in, std::ostream& out,
            std::ostream& err);

// One line per client, tab-separated: name, kind, url, user ("-" for none), category, labels (comma-
// separated), save path ("-" for each one unset), and "paused" or "started".
int runClientsList(const SiteConfig& config, std::ostream& out);

// Logs in to each client of `names` (none: every one), one line each: "NAME: logged in (qBittorrent
// v4.5.2 (Web API 2.8.19))" on `out`, or "NAME: <why not>" on `err`. 0 when every login worked, else 1;
// UsageError for a name that names no client.
int runClientsTest(const SiteConfig& config, const std::vector<std::string>& names, std::ostream& out, std::ostream& err);

// The addresses of `arguments` with each "-" replaced by the non-empty lines of `in` (a CR before the line
// feed dropped). UsageError past 10,000 addresses or a line longer than 64 KiB.
std::vector<std::string> addressesOf(const std::vector<std::string>& arguments, std::istream& in);

}  // namespace musha::cli
