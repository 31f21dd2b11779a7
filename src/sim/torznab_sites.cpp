// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/torznab_sites.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "sim/hit_generator.h"

namespace musha::sim {

namespace {

constexpr std::string_view kJackettPath = "/api/v2.0/indexers/all/results/torznab/api";
// Items are spread over these by number: 1 Alpha, 2 Beta, 3 Gamma, 4 Alpha again.
constexpr std::array<std::string_view, 3> kIndexers = {"Alpha", "Beta", "Gamma"};
// The default and the maximum page size for Jackett and for Prowlarr indexer 1.
constexpr int kMaxLimit = 100;

// 64-bit FNV-1a; passing a previous result as `hash` chains inputs, so hashes stay the same in
// every process, unlike std::hash.
std::uint64_t mix(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ULL) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string hexHash(std::string_view keyword, int number) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hash;
    // The seed covers "torznab", the keyword and the number, each pair split by a unit separator
    // byte, so different keywords or numbers give different streams.
    std::uint64_t state = mix(std::to_string(number), mix("torznab\x1F" + std::string(keyword) + "\x1F"));
    while (hash.size() < 40) {
        state = mix("\x1F", state);
        // Each round mixes one more separator byte and emits 16 nibbles, low first; three rounds
        // give 48 digits, cut to 40.
        for (int i = 0; i < 16 && hash.size() < 40; ++i) hash += kHex[(state >> (i * 4)) & 15];
    }
    return hash;
}

std::string xmlEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            // Bytes below 0x20, tab and newline included, become blanks; bytes from 0x80 pass
            // through, so UTF-8 stays intact.
            default: out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return out;
}

std::string rfc822(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // gmtime_r is POSIX; the text always ends in "+0000" because the time is broken down in UTC.
    gmtime_r(&t, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

std::string errorXml(int code, std::string_view description) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<error code=\"" + std::to_string(code) + "\" description=\"" +
           xmlEscaped(description) + "\" />\n";
}

// std::stoi takes a leading number ("12abc" gives 12); text with no number, or one out of int
// range, gives `fallback`.
int numberOr(const httplib::Request& req, const char* name, int fallback) {
    if (!req.has_param(name)) return fallback;
    try {
        return std::stoi(req.get_param_value(name));
    } catch (const std::exception&) {
        return fallback;
    }
}

std::string itemXml(const TorznabItemExpected& item, int number, const std::string& base, bool prowlarr) {
    const std::int64_t bytes = item.bytes;
    // Example: number 3 gives 111 seeders and 33 leechers, so peers reads 144.
    const int seeders = (number * 37) % 500;
    const int leechers = (number * 11) % 40;
    std::string xml = "<item>\n<title>" + xmlEscaped(item.title) + "</title>\n<guid>" + base + "/details/" +
                      std::to_string(number) + "</guid>\n";
    xml += prowlarr ? "<prowlarrindexer id=\"1\" type=\"public\">" + item.indexer + "</prowlarrindexer>\n"
                    : "<jackettindexer id=\"" + item.indexer + "\">" + item.indexer + "</jackettindexer>\n";
    xml += "<type>public</type>\n<comments>" + base + "/details/" + std::to_string(number) + "</comments>\n";
    // Each item number is one hour older than the one before, counted back from a fixed epoch
    // second, so dates are the same on every run.
    xml += "<pubDate>" + rfc822(1'700'000'000 - static_cast<std::int64_t>(number) * 3600) + "</pubDate>\n";
    xml += "<size>" + std::to_string(bytes) + "</size>\n";
    xml += "<link>" + base + "/dl/" + item.indexer + "/" + std::to_string(number) + ".torrent</link>\n";
    xml += "<category>2000</category>\n<enclosure url=\"" + base + "/dl/" + item.indexer + "/" +
           std::to_string(number) + ".torrent\" length=\"" + std::to_string(bytes) + "\" type=\"application/x-bittorrent\" />\n";
    xml += "<torznab:attr name=\"category\" value=\"2000\" />\n";
    xml += "<torznab:attr name=\"seeders\" value=\"" + std::to_string(seeders) + "\" />\n";
    xml += "<torznab:attr name=\"peers\" value=\"" + std::to_string(seeders + leechers) + "\" />\n";
    xml += "<torznab:attr name=\"infohash\" value=\"" + item.hash + "\" />\n";
    // Only items with `magnet` set get a magnet URL; its "&" is written as "&amp;" because it sits
    // in an XML attribute.
    if (item.magnet)
        xml += "<torznab:attr name=\"magneturl\" value=\"magnet:?xt=urn:btih:" + item.hash + "&amp;dn=" +
               std::to_string(number) + "\" />\n";
    xml += "<torznab:attr name=\"downloadvolumefactor\" value=\"0\" />\n</item>\n";
    return xml;
}

// Prowlarr's indexer 2 gives at most this many items an answer, and says so in its capabilities.
constexpr int kBetaMaxLimit = 50;
// The page size Beta uses when a request gives no usable limit.
constexpr int kBetaDefaultLimit = 20;

std::string capsXml(int defaultRows, int maxRows) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<caps>
  <server title="Simulated indexer manager" />
  <limits default=")" + std::to_string(defaultRows) + R"(" max=")" + std::to_string(maxRows) + R"(" />
  <searching>
    <search available="yes" supportedParams="q" />
    <tv-search available="no" supportedParams="q" />
    <movie-search available="no" supportedParams="q" />
  </searching>
  <categories>
    <category id="2000" name="Movies" />
    <category id="5000" name="TV" />
  </categories>
</caps>
)";
}

}  // namespace

TorznabItemExpected TorznabSites::expectedItem(std::string_view keywordUtf8, int number) {
    TorznabItemExpected item;
    item.title = siteKeyword(keywordUtf8) + " torznab item " + std::to_string(number) + " 1080p";
    item.indexer = std::string(kIndexers[static_cast<std::size_t>(number - 1) % kIndexers.size()]);
    // Item 1 reuses the hash of the first Octopus hit for the same keyword, so a client can merge
    // it with that site's hit; every later item gets its own hexHash.
    item.hash = number == 1 ? generateHits(Site::Octopus, keywordUtf8, 1, 1).front().hash : hexHash(keywordUtf8, number);
    item.magnet = number % 2 == 1;
    // 734003200 bytes is 700 MiB, so number 2 gives 3 × 734003200 + 14 = 2202009614 bytes.
    item.bytes = (static_cast<std::int64_t>(number % 9) + 1) * 734003200 + 7 * (number % 700);
    return item;
}

struct TorznabSites::Impl {
    struct Server {
        httplib::Server http;
        int port = 0;
        std::thread thread;
    };

    // Guards `behaviour` and `received`, which server threads and test calls share.
    mutable std::mutex mutex;
    TorznabBehaviour behaviour;
    // Both arrays are indexed by Endpoint; start() casts the loop index to Endpoint.
    std::array<std::vector<std::string>, 2> received;
    std::array<Server, 2> servers;

    ~Impl() {
        for (Server& server : servers) {
            // Only servers whose thread was started are stopped and joined. If start() throws for
            // the second server, this still ends the first.
            if (server.thread.joinable()) {
                server.http.stop();
                server.thread.join();
            }
        }
    }

    void start() {
        for (std::size_t i = 0; i < servers.size(); ++i) {
            Server& server = servers[i];
            server.http.Get(".*", [this, i](const httplib::Request& req, httplib::Response& res) {
                answer(static_cast<Endpoint>(i), req, res);
            });
            server.port = server.http.bind_to_any_port("127.0.0.1");
            if (server.port <= 0) throw std::runtime_error("torznab simulator: cannot listen on 127.0.0.1");
            // `server` is captured by reference; the std::array element never moves while Impl
            // lives.
            server.thread = std::thread([&server] { server.http.listen_after_bind(); });
            // stop() is a no-op until the server runs: wait, so that the destructor can always end it.
            while (!server.http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::string base(Endpoint endpoint) const {
        return "http://127.0.0.1:" + std::to_string(servers[endpoint].port);
    }

    TorznabBehaviour record(Endpoint endpoint, const httplib::Request& req) {
        std::string target = req.target;
        // Each API key occurrence becomes "{key}", so recorded targets never hold the key; the
        // search resumes at the replacement.
        for (std::size_t at = target.find(kTorznabSimKey); at != std::string::npos; at = target.find(kTorznabSimKey, at))
            target.replace(at, kTorznabSimKey.size(), "{key}");
        std::lock_guard lock(mutex);
        received[endpoint].push_back(std::move(target));
        // Behaviour is copied under the lock, so one request sees a single consistent behaviour
        // even if setBehaviour runs meanwhile.
        return behaviour;
    }

    void answer(Endpoint endpoint, const httplib::Request& req, httplib::Response& res) {
        const TorznabBehaviour now = record(endpoint, req);
        if (now.delay.count() > 0) std::this_thread::sleep_for(now.delay);
        constexpr const char* kXml = "application/rss+xml; charset=utf-8";
        const auto fail = [&](int status, int code, std::string_view description) {
            res.status = status;
            res.set_content(errorXml(code, description), "application/xml; charset=utf-8");
        };
        std::string indexer;
        int maxLimit = kMaxLimit;
        int defaultLimit = kMaxLimit;
        // Check order: Jackett path, or Prowlarr rate limit then indexer path; then API key, then
        // caps, then search parameters.
        if (endpoint == Jackett) {
            if (req.path != kJackettPath) return fail(404, 201, "Unknown indexer");
        } else {
            // A rate limit answers 429 before the path or key is looked at, so every Prowlarr
            // request fails alike.
            if (now.rateLimited) {
                res.set_header("Retry-After", "60");
                return fail(429, 900, "Request limit reached");
            }
            if (req.path == "/1/api") indexer = "Alpha";
            else if (req.path == "/2/api") {
                indexer = "Beta";
                maxLimit = kBetaMaxLimit;
                defaultLimit = kBetaDefaultLimit;
            }
            else return fail(404, 201, "Indexer not found");
        }
        if (!req.has_param("apikey") || req.get_param_value("apikey") != kTorznabSimKey)
            return fail(endpoint == Jackett ? 200 : 401, 100, "Invalid API Key");
        const std::string t = req.has_param("t") ? req.get_param_value("t") : "";
        if (t == "caps") {
            // This wait comes on top of `delay`, which has already passed.
            if (now.capsDelay.count() > 0) std::this_thread::sleep_for(now.capsDelay);
            if (now.capsMissing) return fail(404, 203, "Function not available");
            return res.set_content(capsXml(defaultLimit, maxLimit), "application/xml; charset=utf-8");
        }
        if (t != "search" || !req.has_param("q")) return fail(endpoint == Jackett ? 200 : 400, 201, "Incorrect parameter: t or q");

        const std::string keyword = req.get_param_value("q");
        // A negative or unparsable offset becomes 0.
        const int offset = std::max(0, numberOr(req, "offset", 0));
        int limit = numberOr(req, "limit", defaultLimit);
        // A missing, unparsable, zero or negative limit becomes the default; larger ones are
        // capped. Example for Beta: limit=80 gives 50, limit=0 gives 20.
        if (limit <= 0) limit = defaultLimit;
        limit = std::min(limit, maxLimit);
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\" "
                          "xmlns:atom=\"http://www.w3.org/2005/Atom\" xmlns:torznab=\"http://torznab.com/schemas/2015/feed\">\n"
                          "<channel>\n<atom:link href=\"" + base(endpoint) + req.path + "\" rel=\"self\" type=\"application/rss+xml\" />\n"
                          "<title>" + (indexer.empty() ? "AggregateSearch" : indexer) + "</title>\n";
        // Items run from offset+1 to min(items, offset+limit): with 30 items, offset 20 and limit
        // 20, that is 21 to 30; an offset past the end gives an empty channel.
        for (int number = offset + 1; number <= std::min(now.items, offset + limit); ++number) {
            TorznabItemExpected item = expectedItem(keyword, number);
            // A Prowlarr indexer names every item after itself; Jackett keeps the cycled
            // Alpha/Beta/Gamma names.
            if (!indexer.empty()) item.indexer = indexer;
            xml += itemXml(item, number, base(endpoint), endpoint == Prowlarr);
        }
        xml += "</channel>\n</rss>\n";
        res.set_content(std::move(xml), kXml);
    }
};

// An exception from start() propagates out of the constructor after impl_ is destroyed, which
// stops any server already running.
TorznabSites::TorznabSites() : impl_(std::make_unique<Impl>()) { impl_->start(); }

TorznabSites::~TorznabSites() = default;

std::string TorznabSites::jackettUrl() const { return impl_->base(Jackett) + std::string(kJackettPath); }

// Any number builds an address, but only indexers 1 and 2 answer; others get 404 "Indexer not
// found".
std::string TorznabSites::prowlarrUrl(int indexer) const {
    return impl_->base(Prowlarr) + "/" + std::to_string(indexer) + "/api";
}

void TorznabSites::setBehaviour(TorznabBehaviour behaviour) {
    std::lock_guard lock(impl_->mutex);
    impl_->behaviour = behaviour;
}

std::vector<std::string> TorznabSites::targets(Endpoint endpoint) const {
    std::lock_guard lock(impl_->mutex);
    // Returned as a copy taken under the lock, so it is stable while servers keep recording.
    return impl_->received[endpoint];
}

std::string TorznabSites::configToml() const {
    // Prowlarr is configured with indexer 1 only.
    return "[torznab.jackett]\nurl = \"" + jackettUrl() + "\"\napikey = \"" + std::string(kTorznabSimKey) +
           "\"\n\n[torznab.prowlarr]\nurl = \"" + prowlarrUrl(1) + "\"\napikey = \"" + std::string(kTorznabSimKey) +
           "\"\n";
}

}  // namespace musha::sim
