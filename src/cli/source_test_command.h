// SPDX-License-Identifier: GPL-3.0-or-later
// musha-cli sources test: one real search per source, and how each ended, so a user can tell "site down"
// from "markup changed" before a search.
//
//   SourcesTest t{.idsUtf8 = {"lesou"}, .keywordUtf8 = "ubuntu"};
//   int status = runSourcesTest(t, std::cout, std::cerr);   // 0: every source tested gave rows
//
// Prints a header line and one tab-separated line per source tested: id, outcome (outcomeWord), rows,
// ms, and the request sent (method and address, a POST's body after it), with the value of every query
// or form field whose name ends in apikey, api_key, api-key, passkey, token, secret, password, auth or
// authkey (any letter case) written as "…"; then, for a source whose endpoint tells its rows per request
// (a Torznab endpoint, asked that first), a line of what it said (capsLine); for a source that gave no
// rows, its error and a hint of what to do. Every source is asked, whatever a back-off says; the sources
// run at once, each within the usual request limits.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sources/torznab_caps.h"

namespace musha::cli {

struct SourcesTest {
    std::optional<std::string> configPath;
    bool demo = false;
    std::vector<std::string> idsUtf8;  // as sourceNamedOnCommandLine reads them; empty: every enabled source
    std::string keywordUtf8 = "ubuntu";
};

// 0 when every source tested gave rows, 1 otherwise (or when the simulator could not start). Throws
// ConfigError for a bad configuration, UsageError for a name that names no source.
int runSourcesTest(const SourcesTest& test, std::ostream& out, std::ostream& err);

// "caps: 50 rows a request", or "caps: not read (why), 100 rows a request" where `fallbackRows` is what the
// source asks when its endpoint did not say.
std::string capsLine(const CapsReading& caps, int fallbackRows);

// `text` (an address or a form body) with the value of each field whose name says it is a secret (see
// above) written as "…".
std::string keyFree(std::string_view text);

}  // namespace musha::cli
