// SPDX-License-Identifier: GPL-3.0-or-later
// TorznabSites: two indexer managers' Torznab endpoints on loopback, beside the six sites, for the tests,
// the benchmark and `musha-sites --torznab`.
//
//   musha::sim::TorznabSites torznab;                      // both endpoints, 120 items per keyword
//   std::string toml = torznab.configToml();               // [torznab.jackett] and [torznab.prowlarr]
//   torznab.setBehaviour({.items = 50});
//   torznab.targets(TorznabSites::Jackett);                // "/api/…/api?t=search&q=abc&…&apikey={key}"
//
// One shaped like Jackett's aggregate endpoint, GET /api/v2.0/indexers/all/results/torznab/api: t=caps
// answers its capabilities (limits default 100, max 100); t=search&q=K answers RSS 2.0 with the torznab
// namespace, items offset+1 to offset+limit of `items` (limit at most 100, else 100), from three
// indexers in turn named in <jackettindexer> (Alpha, Beta, Gamma); odd items carry a magneturl
// attribute, even ones only a link; every item has size (expectedItem's bytes), seeders, peers, infohash
// and an RFC 822 pubDate.
// A wrong or missing key is answered as Jackett does: HTTP 200 with <error code="100" description="Invalid
// API Key"/>.
//
// One shaped like Prowlarr's per-indexer endpoints, GET /<n>/api for n = 1 (Alpha) and 2 (Beta), items in
// <prowlarrindexer>: a wrong key is HTTP 401 with error 100; t=search without q, or another t, is HTTP 400
// with error 201; while `rateLimited`, every request is HTTP 429 with "Retry-After: 60" and error 900.
// Indexer 1 says and does what the Jackett-shaped endpoint does; indexer 2 gives at most 50 items an
// answer (20 without a limit), and its t=caps says so (limits default 20, max 50).
//
// Item 1 of every keyword is the torrent of the 章鱼 site's first hit (its info-hash), so that a search
// merges the two. Links name no key (a real manager's do; here a test can then check that the key is
// nowhere in the output).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace musha::sim {

inline constexpr std::string_view kTorznabSimKey = "sim-key-4f1d9c2e7a";

struct TorznabBehaviour {
    int items = 120;                     // the items every keyword has, over all pages
    std::chrono::milliseconds delay{0};  // wait before answering
    bool rateLimited = false;            // the Prowlarr-shaped endpoints answer 429
    bool capsMissing = false;            // t=caps answers HTTP 404 with error 203 (searches still answer)
    std::chrono::milliseconds capsDelay{0};  // wait before answering t=caps, beside `delay`
};

struct TorznabItemExpected {
    std::string title;
    // The item's size in bytes: a multiple of 700 MiB and a few bytes more, so that no size text read
    // back ("700 MB") gives the bytes again, while the text a client writes of them stays the same.
    std::int64_t bytes = 0;
    std::string indexer;  // Alpha, Beta, Gamma
    std::string hash;     // 40 lower-case hexadecimal digits
    bool magnet = false;  // the item has a magneturl attribute
};

class TorznabSites {
public:
    enum Endpoint { Jackett, Prowlarr };

    // Starts both servers on 127.0.0.1, each on an ephemeral port; throws std::runtime_error when one
    // cannot listen.
    TorznabSites();
    ~TorznabSites();
    TorznabSites(const TorznabSites&) = delete;
    TorznabSites& operator=(const TorznabSites&) = delete;

    std::string jackettUrl() const;                // http://127.0.0.1:P/api/v2.0/indexers/all/results/torznab/api
    std::string prowlarrUrl(int indexer) const;    // http://127.0.0.1:Q/<indexer>/api

    // Thread-safe; applies to requests that arrive afterwards.
    void setBehaviour(TorznabBehaviour behaviour);

    // The request targets the endpoint received, in order, with the key written "{key}".
    std::vector<std::string> targets(Endpoint endpoint) const;

    // [torznab.jackett] (the aggregate endpoint) and [torznab.prowlarr] (indexer 1), with the simulator's key.
    std::string configToml() const;

    // Item `number` (1-based) of `keywordUtf8`'s answer, as the Jackett-shaped endpoint lists it.
    static TorznabItemExpected expectedItem(std::string_view keywordUtf8, int number);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace musha::sim
