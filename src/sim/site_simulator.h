// SPDX-License-Identifier: GPL-3.0-or-later
// SiteSimulator: the six search sites on loopback, for integration tests, the --demo mode of the front
// ends and the musha-sites program.
//
//   musha::sim::SiteSimulator sites;                        // six sites, a portal, a seventh site
//   sites.setBehaviour(Site::Cili, {.hits = 5, .delay = std::chrono::milliseconds(300)});
//   std::string toml = sites.configToml();                  // a musha config.toml pointing at them
//   ... run a search against sites.host(Site::Lesou) ...
//   auto rows = SiteSimulator::expectedHits(Site::Lesou, "中文", 1, 20);   // what the client must show
//
// Each site answers exactly its own search request (see sim/search_request.h) with a page in its own
// format (see sim/site_pages.h) holding `hits` hits derived from keyword and page. The item actions'
// requests (see sim/item_request.h) get their pages too (sim/item_pages.h): a detail page for any hash of
// the five previewing sites (showing the listed hit when a search page of the site listed that hash),
// ResourceSea's "/download/" answer with a thunder address for any seed, and on the Octopus site the GBK
// version announcement at announcementUrl() and the client check-in "/client?...". Anything else gets
// a 404 page with no hits. The portal answers every request with a page that holds no hits.
//
//   sites.setAnnouncedVersion("4.5");                     // the announcement now names another version
//   config.announcementUrl = sites.announcementUrl();
//   runVersionCheck(config);  sites.checkIns();           // empty: no check-in for a new version
//
// Limits: each site serves at most 8 requests at once (cpp-httplib's thread pool); a stalled request keeps
// its server thread until the simulator stops.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/site_id.h"

namespace musha::sim {

// What a hostile site does to its answer to a search request (see sim/hostile_pages.h for the pages).
enum class Hostility {
    None,
    Trickle,          // the page one byte at a time, each after `trickleInterval`
    OverCap,          // the page followed by filler, kOverCapBytes in all, streamed piece by piece
    ZeroByte,         // a zero byte between the two middle rows
    InvalidUtf8,      // a line of bytes that are no UTF-8 between the two middle rows
    CutInCharacter,   // the page cut inside a multi-byte character (a `\u` escape for Octopus) of its second half
    Refused,          // nothing listens: host() names a port that refuses every connection
    Reset,            // Content-Length of the whole page, half of it sent, then a TCP reset (on its own port)
    RedirectLoop,     // 302 to the request's own address, every time
    RedirectToFile,   // 302 to "file://" + `fileTarget`
    ServerError,      // status 500 with the normal page
    TooManyRequests,  // status 429 with "Retry-After: 120" and a short page with no hit
    UnaskedGzip,      // the page gzip-compressed with "Content-Encoding: gzip", though no client asked
    Backtrack,        // lines of copies of a row's opening and never its closing text (after the rows for
                      // Octopus, whose decoded answer is one line; before them for the others)
    EscapeFlood,      // kFloodBytes of `\u` escapes, valid and broken, before the rows
    SizeMarkerFlood,  // kFloodBytes of the site's size marker and none that closes a size, before the rows
    Silent,           // the request read and never answered, on its own port; the connection ends only when
                      // the client ends it. Set back to None, that port answers later requests in full.
};

inline constexpr std::size_t kOverCapBytes = (64u << 20) + (4u << 20);
inline constexpr std::size_t kFloodBytes = 4u << 20;

struct SiteBehaviour {
    int hits = 20;                       // hits per page (page-dependent hits are derived from keyword+page)
    std::chrono::milliseconds delay{0};  // wait before answering
    bool stall = false;  // send the status and headers, then never a body byte (until the simulator stops)
    bool empty = false;  // answer 200 with an empty body
    Hostility hostility = Hostility::None;  // applied to search answers, after `delay`
    std::chrono::milliseconds trickleInterval{5000};  // Trickle: the wait before each byte
    std::string fileTarget{};                         // RedirectToFile: an absolute path
    // Every fifth hit of H31bt, Cili, Lesou and BtFactory is the Octopus hit of its number, in hex or
    // base32 (see generateHits); for the merging of the same torrent across sites.
    bool sharedHashes = false;
    // Lesou only: its search pages in a new markup that the built-in definition finds nothing in, as a
    // site that changed its markup (see renderRedesignedLesouPage); the hits stay the same.
    bool redesigned = false;
};

// One hit as a correct client shows it, in UTF-8, per source:
//   title  the title after the source's decoding and clean-up: the highlight tags' blank stays before the
//          keyword (Lesou, H31bt, Cili); "[" reads "." (H31bt); "资源" is gone and non-ASCII characters
//          below U+00FF read as their escape without its backslash, e.g. "u00e9" (Octopus); &, <, >, "
//          read as the site's entities &amp; &lt; &gt; &quot;; control characters of the keyword read as
//          blanks.
//   size   "1.2 GB"-style text cut from the page (Octopus, Lesou) or taken from the match (ResourceSea);
//          "未知" for H31bt, Cili and BtFactory, whose rows carry no size.
//   hash   the hit's info hash, 40 lower-case hexadecimal digits; for ResourceSea its seed identifier.
//   link   the row's address: "magnet:?xt=urn:btih:" + hash (Octopus, Cili, Lesou, BtFactory); the page's
//          own magnet link "magnet:?xt=urn:btih:" + hash + "&dn=" + escaped title (H31bt); the seed
//          identifier (ResourceSea).
// Exact as long as every character of the keyword from U+00FF up exists in GBK, and the keyword holds
// no size marker ("文件大小：", "text-align: right"), which would shift the size cuts as on a real site.
struct SimHit {
    std::string title;
    std::string size;
    std::string hash;
    std::string link;

    bool operator==(const SimHit&) const = default;
};

class SiteSimulator {
public:
    // Starts six servers and the portal on 127.0.0.1, each on an ephemeral port. Throws std::runtime_error
    // when a server cannot listen.
    SiteSimulator();
    // Stops every server and joins its threads promptly, even with a delayed or stalled request open.
    ~SiteSimulator();

    SiteSimulator(const SiteSimulator&) = delete;
    SiteSimulator& operator=(const SiteSimulator&) = delete;

    // "127.0.0.1:PORT". While the site's hostility is Refused, Reset or Silent (set before the address is
    // asked for), the port of its refusing port, resetting server or silent server.
    std::string host(Site id) const;
    std::string portalHost() const;       // "127.0.0.1:PORT" of the portal: the Cili page-turn placeholder
    // "127.0.0.1:PORT" of a seventh site beside the six, for a source a user adds (kAddedSite in
    // sim/search_request.h): GET /find?q=K&page=N (or /gbk/find with the keyword in GBK) answers 20 hits in a markup of its own;
    // expectedHits(kAddedSite, ...) gives them. Its requests are counted in addedSiteTargets().
    std::string addedSiteHost() const;
    std::vector<std::string> addedSiteTargets() const;

    // Thread-safe; applies to requests that arrive afterwards.
    void setBehaviour(Site id, SiteBehaviour behaviour);
    SiteBehaviour behaviour(Site id) const;

    // What each site has received so far, in order of arrival: the raw request targets (path and query as
    // on the request line), and the request bodies ("" for a GET), one per target.
    std::vector<std::string> requestTargets(Site id) const;
    std::vector<std::string> requestBodies(Site id) const;
    std::vector<std::string> portalTargets() const;
    // The body bytes the site has sent so far (for a stream, the pieces the connection took).
    std::size_t bodyBytesSent(Site id) const;

    // The version announcement, served by the Octopus site at announcementUrl(): five GBK pieces,
    // "沐砂资源搜索★" + version + "★" + announcedDownloadAddress() + "★2014.1.1★感谢使用沐砂". The version is
    // "4.4" (the one musha answers to) until set. setAnnouncementBody replaces the whole answer with
    // `bytes` as they stand (any encoding, any number of pieces) until setAnnouncedVersion is called again.
    // Thread-safe; applies to requests that arrive afterwards.
    void setAnnouncedVersion(std::string versionUtf8);
    void setAnnouncementBody(std::string bytes);
    std::string announcementUrl() const;           // "http://" + host(Octopus) + "/announcement.txt"
    std::string announcedDownloadAddress() const;  // "http://" + host(Octopus) + "/download/musha-<version>.zip"

    // The request targets of the client check-ins received so far ("/client?v=...", as on the request line).
    std::vector<std::string> checkIns() const;

    // What a printed configuration holds beyond the six sites.
    struct ConfigExtras {
        std::string announcementUrl{};  // "": no announcement is read
        std::string sourcesDir{};     // [app] sources_dir: the folder of the user's definitions; "": the default
        // [sites] entries pointing the sources of these ids at the seventh site, whose server also answers
        // in JSON and RSS (answer_pages.h).
        std::vector<std::string> addedSiteIds{};
    };

    // A musha config.toml: [sites] with the six hosts (and the seventh for each of extras.addedSiteIds), [app] with
    // cili_page_turn_placeholder = portalHost(), announcement_url and sources_dir from `extras`, and the
    // other settings empty or off (no proxy). nullopt when a text of `extras` cannot be written into TOML
    // as it stands (a quote, a backslash or a control character).
    std::optional<std::string> configToml(const ConfigExtras& extras) const;
    // The configuration with an announcement only (by default none).
    std::string configToml(std::string_view announcementUrl = "") const;

    // The hits of page `page` of the source's answer to `keywordUtf8` with `hits` hits per page, in page
    // order, as a correct client shows them. Deterministic: the same on every call and in every process.
    static std::vector<SimHit> expectedHits(Site id, std::string_view keywordUtf8, int page, int hits,
                                            bool sharedHashes = false);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace musha::sim
