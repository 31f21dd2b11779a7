// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/site_simulator.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "sim/answer_pages.h"
#include "sim/hit_generator.h"
#include "sim/hostile_pages.h"
#include "sim/item_pages.h"
#include "sim/item_request.h"
#include "sim/raw_sockets.h"
#include "sim/search_request.h"
#include "sim/site_pages.h"

namespace musha::sim {

namespace {

// Every server binds to loopback only; hostOf, host() and the configuration build addresses from
// this and a port.
constexpr std::string_view kLoopback = "127.0.0.1";
// Server indices 0 to 5 are the sites in enum order, so static_cast<Site>(i) is valid for them.
// Index 6 is the portal and 7 is the added site, which is why received and servers have kSiteCount
// + 2 slots while the per-site arrays have six.
constexpr std::size_t kPortal = kSiteCount;      // the server after the six sites
constexpr std::size_t kAddedServer = kPortal + 1;  // the site beside the six, for a source a user adds
// The added site has no SiteBehaviour, so its search pages always list this many hits.
constexpr int kAddedSiteHits = 20;
// A stall announces 1 << 20 = 1,048,576 body bytes and sends none, so the client keeps waiting for
// a body.
constexpr std::size_t kStallLength = 1 << 20;      // the body length a stalled answer announces
constexpr std::string_view kHtml = "text/html; charset=utf-8";
// Accepts every path: the handlers read the raw target themselves (the routed path is already decoded).
constexpr const char* kAnyPath = R"([\s\S]*)";

// Per-server request log: targets[i] and bodies[i] belong to the same request, because both are
// appended together under the mutex.
struct Received {
    std::vector<std::string> targets;
    std::vector<std::string> bodies;
};

// The hits a previewing site's search pages listed, by hash, so that its detail pages show them. Forgotten all at once past this many, so a long-running simulator stays small.
constexpr std::size_t kListedLimit = 100'000;
using ListedHits = std::unordered_map<std::string, SiteHit>;

constexpr std::string_view kGbkText = "text/plain; charset=gbk";
// 64 << 10 = 65,536 bytes per write.
constexpr std::size_t kStreamPiece = 64 << 10;  // what an over-cap stream writes at a time

}  // namespace

// A single mutex guards behaviours, received, listed, sent, the announcement fields and stopping.
// Request handlers run on the http servers' threads and on the raw servers, and each holds the
// lock only briefly.
struct SiteSimulator::Impl {
    struct Server {
        httplib::Server http;
        int port = 0;
        std::thread thread;
    };

    // It is mutable so that const readers such as behaviourOf and listedHit can lock it.
    mutable std::mutex mutex;
    std::condition_variable wake;  // signalled when stopping
    bool stopping = false;
    // These are value-initialised, so a site answers with default behaviour until setBehaviour
    // changes it.
    std::array<SiteBehaviour, kSiteCount> behaviours{};
    std::array<Received, kSiteCount + 2> received;
    std::array<Server, kSiteCount + 2> servers;
    std::array<ListedHits, kSiteCount> listed;
    std::string announcedVersion = "4.4";
    std::optional<std::string> announcementBody;
    // Body bytes counted per site for bodyBytesSent; streamed answers add to it piece by piece as
    // they write.
    std::array<std::size_t, kSiteCount> sent{};
    // Made on first use; last, so that they stop before the state their threads use goes.
    std::array<std::unique_ptr<RefusingPort>, kSiteCount> refusing;
    std::array<std::unique_ptr<ResetServer>, kSiteCount> resetting;
    std::array<std::unique_ptr<SilentServer>, kSiteCount> silent;

    // If start() throws inside the SiteSimulator constructor, impl_ is still destroyed, so this
    // also joins the servers that had already started.
    ~Impl() { stop(); }

    // Each of the eight servers gets one handler for GET and POST on any path, binds to a port the
    // system picks, and serves on its own thread. The servers start one after another, in index
    // order.
    void start() {
        for (std::size_t i = 0; i < servers.size(); ++i) {
            Server& server = servers[i];
            // i is captured by value so that each handler knows which server it belongs to.
            const auto handler = [this, i](const httplib::Request& req, httplib::Response& res) {
                answer(i, req, res);
            };
            server.http.Get(kAnyPath, handler);
            server.http.Post(kAnyPath, handler);
            server.port = server.http.bind_to_any_port(std::string(kLoopback));
            if (server.port <= 0) throw std::runtime_error("site simulator: cannot listen on 127.0.0.1");
            // The thread holds a reference to the array element, which stays in place for the
            // lifetime of Impl.
            server.thread = std::thread([&server] { server.http.listen_after_bind(); });
            // stop() is a no-op until the server runs: wait, so that the destructor can always end it.
            while (!server.http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The flag is set and the waiters are woken first, so handlers sleeping in a delay, stall or
    // trickle return false and free their threads; otherwise joining a server could block behind
    // them. The raw reset and silent servers are torn down next. Only joinable threads are
    // stopped, so a second call does nothing to the http servers.
    void stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (auto& server : resetting) server.reset();
        for (auto& server : silent) server.reset();
        for (Server& server : servers) {
            if (server.thread.joinable()) {
                server.http.stop();
                server.thread.join();
            }
        }
    }

    // Waits up to `duration`, or until the simulator stops; false when it stops.
    bool waitFor(std::chrono::milliseconds duration) {
        std::unique_lock lock(mutex);
        // With a predicate, wait_for returns whether stopping became true, so the negation is true
        // only when the full duration passed.
        return !wake.wait_for(lock, duration, [this] { return stopping; });
    }

    bool waitUntil(std::chrono::steady_clock::time_point due) {
        std::unique_lock lock(mutex);
        return !wake.wait_until(lock, due, [this] { return stopping; });
    }

    void waitForStop() {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping; });
    }

    // The request is logged and the behaviour copied under one lock, so the answer works from a
    // single snapshot even if setBehaviour runs meanwhile. The portal and the added server have no
    // behaviour slot and get the default.
    SiteBehaviour record(std::size_t server, const httplib::Request& req) {
        std::lock_guard lock(mutex);
        keepReceived(server, req.target, req.body);
        return server >= kSiteCount ? SiteBehaviour{} : behaviours[server];
    }

    // Every request is logged first. The portal and the added site are then answered without any
    // behaviour; the six sites go on to the delay, stall and empty checks, then search, then item
    // pages, and a 404 otherwise.
    void answer(std::size_t server, const httplib::Request& req, httplib::Response& res) {
        const SiteBehaviour behaviour = record(server, req);
        if (server == kPortal) {
            res.set_content(renderPortalPage(), std::string(kHtml));
            return;
        }
        if (server == kAddedServer) {
            answerAddedSite(req, res);
            return;
        }
        // The delay is the site's time to answer, counted from the request: a large page is made while
        // it runs, so that making it does not lengthen the delay.
        const auto due = std::chrono::steady_clock::now() + behaviour.delay;
        // This cast is valid because only indices below kSiteCount reach this point.
        const auto id = static_cast<Site>(server);
        const std::string host = hostOf(server);
        std::optional<SearchQuery> query;
        std::vector<SiteHit> hits;
        std::string page;
        // Stalled and empty sites skip parsing, so their requests produce no hits and nothing is
        // remembered for detail pages.
        if (!behaviour.stall && !behaviour.empty) {
            query = parseSearchRequest(id, req.method, req.target, req.body);
            if (query) {
                hits = generateHits(id, query->keyword, query->page, behaviour.hits, behaviour.sharedHashes);
                remember(id, hits);
                const PageContext context{host, query->keyword, query->page};
                // The redesigned flag changes only Lesou's markup; on any other site it is
                // ignored.
                page = behaviour.redesigned && id == Site::Lesou ? renderRedesignedLesouPage(context, hits)
                                                                     : renderSearchPage(id, context, hits);
            }
        }
        // If the simulator stops during the delay, the handler returns with the response left
        // untouched.
        if (behaviour.delay.count() > 0 && !waitUntil(due)) return;
        if (behaviour.stall) {
            // The callback blocks until stop and then returns false, so the connection ends with
            // the announced length unmet.
            res.set_content_provider(kStallLength, std::string(kHtml),
                                     [this](std::size_t, std::size_t, httplib::DataSink&) {
                                         waitForStop();
                                         return false;  // drop the connection without a body byte
                                     });
            return;
        }
        // Empty and stall apply to every request to the site, including detail pages and
        // downloads, not only searches.
        if (behaviour.empty) {
            res.set_content("", std::string(kHtml));
            return;
        }
        if (query) {
            answerSearch(server, behaviour, hits, std::move(page), req, res);
            return;
        }
        if (!answerItemRequest(id, host, req, res)) {
            res.status = 404;
            res.set_content(renderNotFoundPage(), std::string(kHtml));
        }
    }

    // Checked in order: the JSON prefix, then the RSS prefix, then the HTML search form; the first
    // match answers. There is no delay or hostility here, and nothing is added to sent.
    void answerAddedSite(const httplib::Request& req, httplib::Response& res) {
        if (const auto json = parseKeywordPageRequest(req.target, kJsonSitePrefix)) {
            res.set_content(renderJsonSiteAnswer(answerSiteHits(AnswerSite::Json, json->keyword, json->page)),
                            "application/json");
            return;
        }
        if (const auto rss = parseKeywordPageRequest(req.target, kRssSitePrefix)) {
            res.set_content(renderRssSiteAnswer(hostOf(kAddedServer), rss->keyword,
                                                answerSiteHits(AnswerSite::Rss, rss->keyword, rss->page)),
                            "application/rss+xml; charset=utf-8");
            return;
        }
        const auto query = parseSearchRequest(kAddedSite, req.method, req.target, req.body);
        if (!query) {
            res.status = 404;
            res.set_content(renderNotFoundPage(), std::string(kHtml));
            return;
        }
        const auto hits = generateHits(kAddedSite, query->keyword, query->page, kAddedSiteHits);
        res.set_content(renderAddedSitePage({hostOf(kAddedServer), query->keyword, query->page}, hits),
                        std::string(kHtml));
    }

    void countSent(std::size_t server, std::size_t bytes) {
        std::lock_guard lock(mutex);
        sent[server] += bytes;
    }

    // The page is reshaped according to the site's hostility. Streamed variants count their own
    // bytes and return early; all the others fall through to the single count and set_content at
    // the end.
    void answerSearch(std::size_t server, const SiteBehaviour& behaviour, const std::vector<SiteHit>& hits,
                      std::string page, const httplib::Request& req, httplib::Response& res) {
        const auto id = static_cast<Site>(server);
        const std::string type(searchContentType(id));
        switch (behaviour.hostility) {
            case Hostility::None:
            // These three are served by raw endpoints whose port host() hands out; a client that
            // still uses the http port gets the plain page.
            case Hostility::Refused:  // these three never reach this server through host()
            case Hostility::Reset:
            case Hostility::Silent:
                break;
            case Hostility::Trickle:
                trickle(server, std::move(page), behaviour.trickleInterval, type, res);
                return;
            case Hostility::OverCap:
                streamPastCap(server, std::move(page), type, res);
                return;
            case Hostility::ZeroByte: page = withZeroByte(id, std::move(page), hits); break;
            case Hostility::InvalidUtf8: page = withInvalidUtf8(id, std::move(page), hits); break;
            case Hostility::CutInCharacter: page = cutInCharacter(std::move(page)); break;
            // The response redirects to its own target, so a client that follows redirects never
            // arrives anywhere.
            case Hostility::RedirectLoop: res.set_redirect(req.target); return;
            case Hostility::RedirectToFile: res.set_redirect("file://" + behaviour.fileTarget); return;
            // The normal page is still sent, only with status 500.
            case Hostility::ServerError: res.status = 500; break;
            case Hostility::TooManyRequests:
                res.status = 429;
                res.set_header("Retry-After", "120");
                page = "<html><body><p>Too many requests</p></body></html>\n";
                break;
            case Hostility::UnaskedGzip:
                // The page is compressed and marked as gzip even though the request never asked
                // for it.
                page = gzipped(page);
                res.set_header("Content-Encoding", "gzip");
                break;
            case Hostility::Backtrack: {
                const std::string block = backtrackBlock(id, hostOf(server));
                // Octopus carries the block after its rows, and every other site carries it before
                // them.
                page = id == Site::Octopus ? withBlockAfterRows(id, std::move(page), block)
                                               : withBlockBeforeRows(id, std::move(page), block);
                break;
            }
            case Hostility::EscapeFlood: page = withBlockBeforeRows(id, std::move(page), escapeFlood(kFloodBytes)); break;
            case Hostility::SizeMarkerFlood:
                page = withBlockBeforeRows(id, std::move(page), sizeMarkerFlood(id, kFloodBytes));
                break;
        }
        // This counts the bytes actually handed over after any change, for example the compressed
        // size for UnaskedGzip.
        countSent(server, page.size());
        res.set_content(page, type);
    }

    void trickle(std::size_t server, std::string page, std::chrono::milliseconds interval, const std::string& type,
                 httplib::Response& res) {
        // The page moves into a shared_ptr because the provider runs after this function returns
        // and may be copied.
        auto bytes = std::make_shared<const std::string>(std::move(page));
        res.set_content_provider(bytes->size(), type,
                                 [this, server, bytes, interval](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     // Each call waits one interval and then writes the single
                                     // byte at offset. A 2,000-byte page at 100 ms therefore takes
                                     // about 200 s, and a stop ends it early by returning false.
                                     if (!waitFor(interval)) return false;
                                     if (!sink.write(bytes->data() + offset, 1)) return false;
                                     countSent(server, 1);
                                     return true;
                                 });
    }

    // Never holds more than the page and one piece of filler, however long the stream.
    void streamPastCap(std::size_t server, std::string page, const std::string& type, httplib::Response& res) {
        auto bytes = std::make_shared<const std::string>(std::move(page));
        auto filler = std::make_shared<const std::string>(fillerLines(kStreamPiece));
        // The announced length is the larger of kOverCapBytes and the page size. The page goes out
        // first in pieces of at most 64 KiB, then filler until the length is reached.
        res.set_content_provider(
            std::max(kOverCapBytes, bytes->size()), type,
            [this, server, bytes, filler](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                // Below the page size, substr clamps to what remains, so a 10,000-byte page goes
                // out in one piece of 10,000 bytes. After that, each call sends the start of the
                // filler, capped by the remaining length.
                const std::string_view piece =
                    offset < bytes->size() ? std::string_view(*bytes).substr(offset, kStreamPiece)
                                           : std::string_view(*filler).substr(0, std::min(length, kStreamPiece));
                if (!sink.write(piece.data(), piece.size())) return false;
                countSent(server, piece.size());
                return true;
            });
    }

    // Called with the mutex held.
    void keepReceived(std::size_t server, const std::string& target, const std::string& body) {
        received[server].targets.push_back(target);
        received[server].bodies.push_back(body);
    }

    // The whole answer of a site to a request its raw server read, as the site would give it.
    std::string rawAnswer(std::size_t server, const RawRequest& request) {
        const auto id = static_cast<Site>(server);
        if (const auto query = parseSearchRequest(id, request.method, request.target, request.body)) {
            const SiteBehaviour behaviour = behaviourOf(server);
            return renderSearchPage(id, {request.host, query->keyword, query->page},
                                    generateHits(id, query->keyword, query->page, behaviour.hits, behaviour.sharedHashes));
        }
        return renderNotFoundPage();
    }

    // What the resetting server of a site sends (before cutting it in half).
    std::string resetAnswer(std::size_t server, const RawRequest& request) {
        {
            std::lock_guard lock(mutex);
            keepReceived(server, request.target, request.body);
        }
        std::string page = rawAnswer(server, request);
        // Only half is counted because the resetting server sends half before cutting; the
        // division rounds down, so 1,001 bytes counts as 500.
        countSent(server, page.size() / 2);
        return page;
    }

    // Nothing while the site keeps silent, else its whole answer.
    std::optional<std::string> silentAnswer(std::size_t server, const RawRequest& request) {
        {
            std::lock_guard lock(mutex);
            keepReceived(server, request.target, request.body);
            // The hostility is read on each request, so the same endpoint answers in full once the
            // site is switched away from Silent.
            if (behaviours[server].hostility == Hostility::Silent) return std::nullopt;
        }
        // The lock is released before this call because rawAnswer locks the same non-recursive
        // mutex again in behaviourOf.
        std::string page = rawAnswer(server, request);
        countSent(server, page.size());
        return page;
    }

    SiteBehaviour behaviourOf(std::size_t server) const {
        std::lock_guard lock(mutex);
        return behaviours[server];
    }

    // Called with the mutex held.
    void prepareEndpoint(std::size_t server, Hostility hostility) {
        // Each raw endpoint is made at most once per site and then kept, so switching away and
        // back reuses the same port.
        if (hostility == Hostility::Refused && !refusing[server]) refusing[server] = std::make_unique<RefusingPort>();
        if (hostility == Hostility::Reset && !resetting[server]) {
            resetting[server] = std::make_unique<ResetServer>([this, server](const RawRequest& request) {
                return resetAnswer(server, request);
            });
        }
        if (hostility == Hostility::Silent && !silent[server]) {
            silent[server] = std::make_unique<SilentServer>([this, server](const RawRequest& request) {
                return silentAnswer(server, request);
            });
        }
    }

    // Called with the mutex held.
    int currentPort(std::size_t server) const {
        // A site gets its raw endpoint's port only while its hostility needs one and that endpoint
        // exists; every other case, including the portal and the added server, gets the http port.
        if (server < kSiteCount) {
            const Hostility hostility = behaviours[server].hostility;
            if (hostility == Hostility::Refused && refusing[server]) return refusing[server]->port();
            if (hostility == Hostility::Reset && resetting[server]) return resetting[server]->port();
            if (hostility == Hostility::Silent && silent[server]) return silent[server]->port();
        }
        return servers[server].port;
    }

    // The detail pages, pictures, download form, announcement and check-in; false for anything else.
    bool answerItemRequest(Site id, const std::string& host, const httplib::Request& req,
                           httplib::Response& res) {
        // Checked in order: detail page, picture, ResourceSea's download form, then Octopus's
        // announcement and check-in.
        if (const auto detail = parseDetailRequest(id, req.method, req.target)) {
            // The listed hit is empty when no search page has listed that hash since the last
            // clear, and renderDetailPage then receives nullopt.
            const DetailContext context{host, detail->hash, detail->name, listedHit(id, detail->hash)};
            res.set_content(renderDetailPage(id, context), std::string(kHtml));
            return true;
        }
        if (isPictureRequest(id, req.method, req.target)) {
            res.set_content(renderPicture(), "image/svg+xml");
            return true;
        }
        if (id == Site::ResourceSea) {
            const auto seed = parseDownloadRequest(req.method, req.target, req.body);
            if (!seed) return false;
            res.set_content(renderThunderAnswer(host, *seed), std::string(kHtml));
            return true;
        }
        // The announcement and check-ins are answered only by Octopus, and only to GET.
        if (id != Site::Octopus || req.method != "GET") return false;
        if (req.target == kAnnouncementPath) {
            res.set_content(announcement(), std::string(kGbkText));
            return true;
        }
        // Any target with the prefix is accepted; checkIns() finds these in the request log.
        if (req.target.starts_with(kCheckInPrefix)) {
            res.set_content("ok", "text/plain");
            return true;
        }
        return false;
    }

    // Reads the http port fixed in start(), without a lock; raw endpoints are ignored here.
    std::string hostOf(std::size_t server) const {
        return std::string(kLoopback) + ":" + std::to_string(servers[server].port);
    }

    // Always points at Octopus's http port, even while Octopus is served by a raw endpoint.
    std::string downloadAddress(const std::string& version) const {
        return "http://" + hostOf(indexOf(Site::Octopus)) + "/download/musha-" + version + ".zip";
    }

    std::string announcement() {
        std::lock_guard lock(mutex);
        // A custom body overrides the generated text until setAnnouncedVersion clears it.
        if (announcementBody) return *announcementBody;
        return renderAnnouncementPage(announcedVersion, downloadAddress(announcedVersion));
    }

    void remember(Site id, const std::vector<SiteHit>& hits) {
        // ResourceSea has no detail pages, so its hits are never stored.
        if (id == Site::ResourceSea) return;  // no detail pages
        std::lock_guard lock(mutex);
        ListedHits& known = listed[indexOf(id)];
        // The whole map is cleared when it would pass the limit: with 99,990 known hashes and 20
        // new ones, 100,010 exceeds 100,000, so only the 20 remain. A repeated hash keeps its
        // latest hit.
        if (known.size() + hits.size() > kListedLimit) known.clear();
        for (const SiteHit& hit : hits) known.insert_or_assign(hit.hash, hit);
    }

    std::optional<SiteHit> listedHit(Site id, const std::string& key) const {
        std::lock_guard lock(mutex);
        const ListedHits& known = listed[indexOf(id)];
        const auto found = known.find(key);
        if (found == known.end()) return std::nullopt;
        return found->second;
    }
};

SiteSimulator::SiteSimulator() : impl_(std::make_unique<Impl>()) { impl_->start(); }

SiteSimulator::~SiteSimulator() = default;

// Locks because currentPort reads behaviours and endpoints that setBehaviour changes.
std::string SiteSimulator::host(Site id) const {
    std::lock_guard lock(impl_->mutex);
    return std::string(kLoopback) + ":" + std::to_string(impl_->currentPort(indexOf(id)));
}

// No lock is needed because the portal's port is fixed once start() returns.
std::string SiteSimulator::portalHost() const {
    return std::string(kLoopback) + ":" + std::to_string(impl_->servers[kPortal].port);
}

void SiteSimulator::setBehaviour(Site id, SiteBehaviour behaviour) {
    std::lock_guard lock(impl_->mutex);
    // The endpoint is made before the behaviour is stored, both under one lock, so host() never
    // sees a raw hostility without its endpoint.
    impl_->prepareEndpoint(indexOf(id), behaviour.hostility);
    impl_->behaviours[indexOf(id)] = std::move(behaviour);
}

SiteBehaviour SiteSimulator::behaviour(Site id) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->behaviours[indexOf(id)];
}

std::vector<std::string> SiteSimulator::requestTargets(Site id) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received[indexOf(id)].targets;
}

std::vector<std::string> SiteSimulator::requestBodies(Site id) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received[indexOf(id)].bodies;
}

std::string SiteSimulator::addedSiteHost() const {
    // The added server's port is fixed after start(), so no lock is taken.
    return std::string(kLoopback) + ":" + std::to_string(impl_->servers[kAddedServer].port);
}

std::vector<std::string> SiteSimulator::addedSiteTargets() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received[kAddedServer].targets;
}

std::vector<std::string> SiteSimulator::portalTargets() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received[kPortal].targets;
}

// This covers only the sites' own answers; the portal and the added site are not counted.
std::size_t SiteSimulator::bodyBytesSent(Site id) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->sent[indexOf(id)];
}

void SiteSimulator::setAnnouncedVersion(std::string versionUtf8) {
    std::lock_guard lock(impl_->mutex);
    impl_->announcedVersion = std::move(versionUtf8);
    // A new version drops any custom body so that the generated announcement, with its download
    // address, is served again.
    impl_->announcementBody.reset();
}

void SiteSimulator::setAnnouncementBody(std::string bytes) {
    std::lock_guard lock(impl_->mutex);
    impl_->announcementBody = std::move(bytes);
}

std::string SiteSimulator::announcementUrl() const {
    // This goes through host(), so while Octopus is set to a raw hostility the address names the
    // raw endpoint.
    return "http://" + host(Site::Octopus) + std::string(kAnnouncementPath);
}

std::string SiteSimulator::announcedDownloadAddress() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->downloadAddress(impl_->announcedVersion);
}

// Check-ins are returned in arrival order, filtered from everything Octopus received.
std::vector<std::string> SiteSimulator::checkIns() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<std::string> found;
    for (const std::string& target : impl_->received[indexOf(Site::Octopus)].targets)
        if (target.starts_with(kCheckInPrefix)) found.push_back(target);
    return found;
}

namespace {

// True when `text` goes between TOML's double quotes as it stands.
bool plainTomlString(std::string_view text) {
    // Rejects the double quote, the backslash and the control characters below 0x20 and 0x7f,
    // which a TOML basic string would need escaped; other bytes, non-ASCII included, pass as they
    // are.
    return std::none_of(text.begin(), text.end(), [](char c) {
        return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

}  // namespace

std::optional<std::string> SiteSimulator::configToml(const ConfigExtras& extras) const {
    // Returns nothing rather than escaping when any string that would be inserted fails the check.
    if (!plainTomlString(extras.announcementUrl) || !plainTomlString(extras.sourcesDir) ||
        !std::all_of(extras.addedSiteIds.begin(), extras.addedSiteIds.end(), plainTomlString))
        return std::nullopt;
    std::string toml = "# musha configuration for the site simulator on loopback\n[sites]\n";
    // Each host is read now, so a site under a raw hostility is written with that endpoint's port.
    for (Site id : kSites) toml += std::string(sourceId(id)) + " = \"" + host(id) + "\"\n";
    // Empty ids are skipped and a repeated id is written only at its first place: {"x", "", "x",
    // "y"} writes x and y, both pointing at the added site.
    for (auto id = extras.addedSiteIds.begin(); id != extras.addedSiteIds.end(); ++id)
        if (!id->empty() && std::find(extras.addedSiteIds.begin(), id, *id) == id)  // a key once
            toml += *id + " = \"" + addedSiteHost() + "\"\n";
    toml += "\n[app]\n";
    toml += "cili_page_turn_placeholder = \"" + portalHost() + "\"\n";
    toml += "announcement_url = \"" + extras.announcementUrl + "\"\n";
    toml += "note_page_url = \"\"\nglobal_enter_hotkey = false\nproxy = \"\"\n";
    // sources_dir is written only when one is given; otherwise the key is left out.
    if (!extras.sourcesDir.empty()) toml += "sources_dir = \"" + extras.sourcesDir + "\"\n";
    return toml;
}

std::string SiteSimulator::configToml(std::string_view announcementUrl) const {
    // The address is ours: a plain http address, nothing in it to escape for TOML.
    return *configToml(ConfigExtras{.announcementUrl = std::string(announcementUrl)});
}

}  // namespace musha::sim
