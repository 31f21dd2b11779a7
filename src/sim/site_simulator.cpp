#include "sim/site_simulator.h"

#include <httplib.h>

#include <array>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "sim/hit_generator.h"
#include "sim/item_pages.h"
#include "sim/item_request.h"
#include "sim/search_request.h"
#include "sim/site_pages.h"

namespace musha::sim {

namespace {

constexpr std::string_view kLoopback = "127.0.0.1";
constexpr std::size_t kPortal = kSourceCount;      // the server after the six sites
constexpr std::size_t kStallLength = 1 << 20;      // the body length a stalled answer announces
constexpr std::string_view kHtml = "text/html; charset=utf-8";
// Accepts every path: the handlers read the raw target themselves (the routed path is already decoded).
constexpr const char* kAnyPath = R"([\s\S]*)";

struct Received {
    std::vector<std::string> targets;
    std::vector<std::string> bodies;
};

// The hits a previewing site's search pages listed, by hash, so that its detail pages show them. Forgotten all at once past this many, so a long-running simulator stays small.
constexpr std::size_t kListedLimit = 100'000;
using ListedHits = std::unordered_map<std::string, SiteHit>;

constexpr std::string_view kGbkText = "text/plain; charset=gbk";

}  // namespace

struct SiteSimulator::Impl {
    struct Server {
        httplib::Server http;
        int port = 0;
        std::thread thread;
    };

    mutable std::mutex mutex;
    std::condition_variable wake;  // signalled when stopping
    bool stopping = false;
    std::array<SiteBehaviour, kSourceCount> behaviours{};
    std::array<Received, kSourceCount + 1> received;
    std::array<Server, kSourceCount + 1> servers;
    std::array<ListedHits, kSourceCount> listed;
    std::string announcedVersion = "4.4";
    std::optional<std::string> announcementBody;

    ~Impl() { stop(); }

    void start() {
        for (std::size_t i = 0; i < servers.size(); ++i) {
            Server& server = servers[i];
            const auto handler = [this, i](const httplib::Request& req, httplib::Response& res) {
                answer(i, req, res);
            };
            server.http.Get(kAnyPath, handler);
            server.http.Post(kAnyPath, handler);
            server.port = server.http.bind_to_any_port(std::string(kLoopback));
            if (server.port <= 0) throw std::runtime_error("site simulator: cannot listen on 127.0.0.1");
            server.thread = std::thread([&server] { server.http.listen_after_bind(); });
            // stop() is a no-op until the server runs: wait, so that the destructor can always end it.
            while (!server.http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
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
        return !wake.wait_for(lock, duration, [this] { return stopping; });
    }

    void waitForStop() {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping; });
    }

    SiteBehaviour record(std::size_t server, const httplib::Request& req) {
        std::lock_guard lock(mutex);
        received[server].targets.push_back(req.target);
        received[server].bodies.push_back(req.body);
        return server == kPortal ? SiteBehaviour{} : behaviours[server];
    }

    void answer(std::size_t server, const httplib::Request& req, httplib::Response& res) {
        const SiteBehaviour behaviour = record(server, req);
        if (server == kPortal) {
            res.set_content(renderPortalPage(), std::string(kHtml));
            return;
        }
        if (behaviour.delay.count() > 0 && !waitFor(behaviour.delay)) return;
        if (behaviour.stall) {
            res.set_content_provider(kStallLength, std::string(kHtml),
                                     [this](std::size_t, std::size_t, httplib::DataSink&) {
                                         waitForStop();
                                         return false;  // drop the connection without a body byte
                                     });
            return;
        }
        if (behaviour.empty) {
            res.set_content("", std::string(kHtml));
            return;
        }
        const auto id = static_cast<SourceId>(server);
        const std::string host = hostOf(server);
        if (const auto query = parseSearchRequest(id, req.method, req.target, req.body)) {
            const auto hits = generateHits(id, query->keyword, query->page, behaviour.hits);
            remember(id, hits);
            res.set_content(renderSearchPage(id, {host, query->keyword, query->page}, hits),
                            std::string(searchContentType(id)));
            return;
        }
        if (!answerItemRequest(id, host, req, res)) {
            res.status = 404;
            res.set_content(renderNotFoundPage(), std::string(kHtml));
        }
    }

    // The detail pages, pictures, download form, announcement and check-in; false for anything else.
    bool answerItemRequest(SourceId id, const std::string& host, const httplib::Request& req,
                           httplib::Response& res) {
        if (const auto detail = parseDetailRequest(id, req.method, req.target)) {
            const DetailContext context{host, detail->hash, detail->name, listedHit(id, detail->hash)};
            res.set_content(renderDetailPage(id, context), std::string(kHtml));
            return true;
        }
        if (isPictureRequest(id, req.method, req.target)) {
            res.set_content(renderPicture(), "image/svg+xml");
            return true;
        }
        if (id == SourceId::ResourceSea) {
            const auto seed = parseDownloadRequest(req.method, req.target, req.body);
            if (!seed) return false;
            res.set_content(renderThunderAnswer(host, *seed), std::string(kHtml));
            return true;
        }
        if (id != SourceId::Octopus || req.method != "GET") return false;
        if (req.target == kAnnouncementPath) {
            res.set_content(announcement(), std::string(kGbkText));
            return true;
        }
        if (req.target.starts_with(kCheckInPrefix)) {
            res.set_content("ok", "text/plain");
            return true;
        }
        return false;
    }

    std::string hostOf(std::size_t server) const {
        return std::string(kLoopback) + ":" + std::to_string(servers[server].port);
    }

    std::string downloadAddress(const std::string& version) const {
        return "http://" + hostOf(indexOf(SourceId::Octopus)) + "/download/musha-" + version + ".zip";
    }

    std::string announcement() {
        std::lock_guard lock(mutex);
        if (announcementBody) return *announcementBody;
        return renderAnnouncementPage(announcedVersion, downloadAddress(announcedVersion));
    }

    void remember(SourceId id, const std::vector<SiteHit>& hits) {
        if (id == SourceId::ResourceSea) return;  // no detail pages
        std::lock_guard lock(mutex);
        ListedHits& known = listed[indexOf(id)];
        if (known.size() + hits.size() > kListedLimit) known.clear();
        for (const SiteHit& hit : hits) known.insert_or_assign(hit.hash, hit);
    }

    std::optional<SiteHit> listedHit(SourceId id, const std::string& key) const {
        std::lock_guard lock(mutex);
        const ListedHits& known = listed[indexOf(id)];
        const auto found = known.find(key);
        if (found == known.end()) return std::nullopt;
        return found->second;
    }
};

SiteSimulator::SiteSimulator() : impl_(std::make_unique<Impl>()) { impl_->start(); }

SiteSimulator::~SiteSimulator() = default;

std::string SiteSimulator::host(SourceId id) const {
    return std::string(kLoopback) + ":" + std::to_string(impl_->servers[indexOf(id)].port);
}

std::string SiteSimulator::portalHost() const {
    return std::string(kLoopback) + ":" + std::to_string(impl_->servers[kPortal].port);
}

void SiteSimulator::setBehaviour(SourceId id, SiteBehaviour behaviour) {
    std::lock_guard lock(impl_->mutex);
    impl_->behaviours[indexOf(id)] = behaviour;
}

SiteBehaviour SiteSimulator::behaviour(SourceId id) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->behaviours[indexOf(id)];
}

std::vector<std::string> SiteSimulator::requestTargets(SourceId id) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received[indexOf(id)].targets;
}

std::vector<std::string> SiteSimulator::requestBodies(SourceId id) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received[indexOf(id)].bodies;
}

std::vector<std::string> SiteSimulator::portalTargets() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received[kPortal].targets;
}

void SiteSimulator::setAnnouncedVersion(std::string versionUtf8) {
    std::lock_guard lock(impl_->mutex);
    impl_->announcedVersion = std::move(versionUtf8);
    impl_->announcementBody.reset();
}

void SiteSimulator::setAnnouncementBody(std::string bytes) {
    std::lock_guard lock(impl_->mutex);
    impl_->announcementBody = std::move(bytes);
}

std::string SiteSimulator::announcementUrl() const {
    return "http://" + host(SourceId::Octopus) + std::string(kAnnouncementPath);
}

std::string SiteSimulator::announcedDownloadAddress() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->downloadAddress(impl_->announcedVersion);
}

std::vector<std::string> SiteSimulator::checkIns() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<std::string> found;
    for (const std::string& target : impl_->received[indexOf(SourceId::Octopus)].targets)
        if (target.starts_with(kCheckInPrefix)) found.push_back(target);
    return found;
}

std::string SiteSimulator::configToml(std::string_view announcementUrl) const {
    std::string toml = "# musha configuration for the site simulator on loopback\n[sites]\n";
    for (SourceId id : kAllSources) toml += std::string(sourceConfigKey(id)) + " = \"" + host(id) + "\"\n";
    toml += "\n[app]\n";
    toml += "cili_page_turn_placeholder = \"" + portalHost() + "\"\n";
    // The address is ours: a plain http address, nothing in it to escape for TOML.
    toml += "announcement_url = \"" + std::string(announcementUrl) + "\"\n";
    toml += "note_page_url = \"\"\nglobal_enter_hotkey = false\nproxy = \"\"\n";
    return toml;
}

}  // namespace musha::sim
