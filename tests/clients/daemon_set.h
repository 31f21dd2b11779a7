// SPDX-License-Identifier: GPL-3.0-or-later
// The three real download clients started side by side, the same way for the tests and the benchmark:
// qbittorrent-nox, transmission-daemon and aria2c, each on a free loopback port with a profile of its own in
// `folder`, with DHT, local peer discovery, peer exchange and port forwarding off and every torrent added
// paused; and what each one holds, asked of its own API. Start them only inside loopbackNamespace().
//
//   if (const std::string why = DaemonSet::unavailable(); !why.empty()) skip(why);
//   DaemonSet daemons(tempFolder);
//   if (!daemons.failure().empty()) fail(daemons.failure());
//   sendToClient(daemons.client(ClientKind::Aria2), {magnet});
//   json held = withHash(daemons.ariaDownloads(), "infoHash", hash);
//   bool there = daemons.heldCount(ClientKind::Aria2, {hash}) == 1;
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "client_daemons.h"
#include "clients/client_exchange.h"
#include "clients/client_settings.h"

namespace musha::testing {

// The logins the daemons are started with.
inline const std::string kQbtUser = "admin";
inline const std::string kQbtPassword = "qb-Pass-2718";
inline const std::string kTransmissionUser = "musha";
inline const std::string kTransmissionPassword = "tr-Pass-3141";
inline const std::string kAriaSecret = "aria-Token-5772";
// PBKDF2-SHA512 (100,000 rounds) of kQbtPassword, as qBittorrent keeps a password in its profile.
inline const std::string kQbtPasswordHash =
    "@ByteArray(eVErazEPDelXxpUua5b7tA==:rB30wORLI2Sz/U3+QJY4hiwExS0TZT9r3dT7Pj4uHe0YZvH/1+IiHH4Vu2W2Mo0h5Lv+"
    "zyq5FiIMSxR5oZG9ug==)";

// The info-hash numbered `n` (hex, 40 digits), and a magnet address of it without trackers: hashes differ
// by `n`, so that no send meets another's torrent.
inline std::string hashNumber(int n) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", n);
    return std::string(digits) + "00112233445566778899aabbccddeeff";
}
inline std::string magnet(int n) { return "magnet:?xt=urn:btih:" + hashNumber(n) + "&dn=musha-test-" + std::to_string(n); }

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The item of the JSON array `list` whose `key` is `hash`; null when there is none.
inline nlohmann::json withHash(const nlohmann::json& list, const std::string& key, const std::string& hash) {
    if (list.is_array())
        for (const nlohmann::json& item : list)
            if (item.value(key, "") == hash) return item;
    return nullptr;
}

class DaemonSet {
public:
    // "" when the daemons can run here: in this process's loopback-only namespace, each one installed;
    // else why not.
    static std::string unavailable() {
        if (std::string why = loopbackNamespace(); !why.empty()) return why;
        for (const char* program : {"qbittorrent-nox", "transmission-daemon", "aria2c"})
            if (!installed(program)) return std::string(program) + " is not installed (scripts/setup installs it)";
        return "";
    }

    // Starts the three in `folder` (emptied first) and waits until each takes connections; failure() says
    // which did not.
    explicit DaemonSet(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::remove_all(folder_);
        qbtPort_ = freeLoopbackPort();
        transmissionPort_ = freeLoopbackPort() + 1;  // ports a released one apart, each free in the namespace
        ariaPort_ = freeLoopbackPort() + 2;
        while (acceptsConnections(transmissionPort_) || transmissionPort_ == qbtPort_) ++transmissionPort_;
        while (acceptsConnections(ariaPort_) || ariaPort_ == qbtPort_ || ariaPort_ == transmissionPort_) ++ariaPort_;
        startQbittorrent();
        startTransmission();
        startAria2();
        for (auto& [daemon, port] : {std::pair{qbt_.get(), qbtPort_}, std::pair{transmission_.get(), transmissionPort_},
                                     std::pair{aria_.get(), ariaPort_}})
            if (failure_.empty() && !daemon->waitForPort(port)) failure_ = "a daemon did not start: " + daemon->log();
    }
    DaemonSet(const DaemonSet&) = delete;
    DaemonSet& operator=(const DaemonSet&) = delete;

    ~DaemonSet() {
        qbt_.reset();
        transmission_.reset();
        aria_.reset();
        std::filesystem::remove_all(folder_);
    }

    // "" when all three take connections; else which did not, with its log.
    const std::string& failure() const { return failure_; }
    const std::filesystem::path& folder() const { return folder_; }
    int qbtPort() const { return qbtPort_; }
    int transmissionPort() const { return transmissionPort_; }
    int ariaPort() const { return ariaPort_; }

    // The daemon of `kind` as a client of config.toml would name it: its url and login, torrents added
    // paused into its default folder.
    ClientSettings client(ClientKind kind) const {
        ClientSettings settings;
        settings.name = std::string(clientKindName(kind));
        settings.kind = kind;
        settings.paused = true;
        switch (kind) {
            case ClientKind::Qbittorrent:
                settings.url = loopbackUrl(qbtPort_);
                settings.username = kQbtUser;
                settings.password = kQbtPassword;
                break;
            case ClientKind::Transmission:
                settings.url = loopbackUrl(transmissionPort_);
                settings.username = kTransmissionUser;
                settings.password = kTransmissionPassword;
                break;
            case ClientKind::Aria2:
                settings.url = loopbackUrl(ariaPort_);
                settings.secret = kAriaSecret;
                break;
        }
        return settings;
    }

    // What the daemons hold, asked of their own APIs: one object per torrent (null or discarded when the
    // daemon gave no such answer).
    // `query`: "?hashes=…" and the like, for fewer than all.
    nlohmann::json qbittorrentTorrents(const std::string& query = "") {
        const std::string base = loopbackUrl(qbtPort_);
        const std::vector<std::string> csrf{"Referer: " + base + "/", "Origin: " + base};
        // One login for many questions: qBittorrent checks a password by 100,000 rounds of PBKDF2.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (qbtCookie_.empty() || attempt > 0) {
                ClientRequest login{.url = base + "/api/v2/auth/login",
                                    .body = "username=" + kQbtUser + "&password=" + kQbtPassword, .headerLines = csrf};
                const std::string cookie = headerValue(askClient(login, clientLimits()).headers, "Set-Cookie").value_or("");
                qbtCookie_ = cookie.substr(0, cookie.find(';'));
            }
            std::vector<std::string> lines = csrf;
            lines.push_back("Cookie: " + qbtCookie_);
            const ClientAnswer info = askClient({.url = base + "/api/v2/torrents/info" + query, .method = "GET", .body = "",
                                                 .headerLines = lines}, clientLimits());
            if (info.status != 403) return nlohmann::json::parse(info.body, nullptr, false);
        }
        return nullptr;
    }

    nlohmann::json transmissionRpc(const std::string& body) {
        const std::string url = loopbackUrl(transmissionPort_) + "/transmission/rpc";
        std::vector<std::string> lines{basicAuthorization(kTransmissionUser, kTransmissionPassword),
                                       "X-Transmission-Session-Id: " + transmissionSession_};
        ClientAnswer answer = askClient({.url = url, .body = body, .headerLines = lines}, clientLimits());
        if (answer.status == 409) {  // the session id this daemon wants, kept for the next question
            transmissionSession_ = headerValue(answer.headers, "X-Transmission-Session-Id").value_or("");
            lines.back() = "X-Transmission-Session-Id: " + transmissionSession_;
            answer = askClient({.url = url, .body = body, .headerLines = lines}, clientLimits());
        }
        return nlohmann::json::parse(answer.body, nullptr, false);
    }

    // Every download aria2 holds paused (all that is ever sent to it here), with only `keys` when given.
    nlohmann::json ariaDownloads(const std::vector<std::string>& keys = {}) const {
        nlohmann::json params{"token:" + kAriaSecret, 0, 100000};
        if (!keys.empty()) params.push_back(keys);
        const nlohmann::json request{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "aria2.tellWaiting"}, {"params", params}};
        const ClientAnswer answer =
            askClient({.url = loopbackUrl(ariaPort_) + "/jsonrpc", .body = request.dump(), .headerLines = {}}, clientLimits());
        const nlohmann::json parsed = nlohmann::json::parse(answer.body, nullptr, false);
        return parsed.is_object() ? parsed.value("result", nlohmann::json::array()) : nlohmann::json::array();
    }

    // How many of the info-hashes `hashes` the daemon of `kind` lists now; each daemon is asked for those
    // alone where its API can, so that the question costs the same however many torrents it holds.
    std::size_t heldCount(ClientKind kind, const std::vector<std::string>& hashes) {
        nlohmann::json list;
        std::string key;
        switch (kind) {
            case ClientKind::Qbittorrent: {
                std::string filter;
                for (const std::string& hash : hashes) filter += (filter.empty() ? "" : "%7C") + hash;
                list = qbittorrentTorrents("?hashes=" + filter);
                key = "hash";
                break;
            }
            case ClientKind::Transmission: {
                const nlohmann::json request{{"method", "torrent-get"},
                                             {"arguments", {{"ids", hashes}, {"fields", {"hashString"}}}}};
                const nlohmann::json answer = transmissionRpc(request.dump());
                if (answer.is_object() && answer.contains("arguments")) list = answer["arguments"].value("torrents", list);
                key = "hashString";
                break;
            }
            case ClientKind::Aria2:
                list = ariaDownloads({"infoHash"});
                key = "infoHash";
                break;
        }
        std::size_t held = 0;
        for (const std::string& hash : hashes) held += withHash(list, key, hash).is_null() ? 0 : 1;
        return held;
    }

private:
    static std::string loopbackUrl(int port) { return "http://127.0.0.1:" + std::to_string(port); }

    void startQbittorrent() {
        const std::filesystem::path profile = folder_ / "qbittorrent";
        // The legal notice is accepted in the profile: the daemon never waits at a prompt.
        writeFile(profile / "qBittorrent/config/qBittorrent.conf",
                  "[LegalNotice]\nAccepted=true\n\n"
                  "[BitTorrent]\nSession\\DHTEnabled=false\nSession\\LSDEnabled=false\nSession\\PeXEnabled=false\n"
                  "Session\\Port=" + std::to_string(freeLoopbackPort()) + "\n\n"
                  "[Network]\nPortForwardingEnabled=false\n\n"
                  "[Preferences]\nConnection\\UPnP=false\nWebUI\\Address=127.0.0.1\nWebUI\\Port=" +
                      std::to_string(qbtPort_) + "\nWebUI\\UPnP=false\nWebUI\\Username=" + kQbtUser + "\n"
                      "WebUI\\Password_PBKDF2=\"" + kQbtPasswordHash + "\"\n");
        qbt_ = std::make_unique<Daemon>(std::vector<std::string>{"qbittorrent-nox", "--profile=" + profile.string(),
                                                                 "--webui-port=" + std::to_string(qbtPort_)},
                                        (folder_ / "qbittorrent.log").string());
    }

    void startTransmission() {
        const std::filesystem::path config = folder_ / "transmission";
        writeFile(config / "settings.json",
                  nlohmann::json{{"dht-enabled", false}, {"lpd-enabled", false}, {"pex-enabled", false},
                                 {"port-forwarding-enabled", false}, {"utp-enabled", false}, {"start-added-torrents", false},
                                 {"rpc-authentication-required", true}, {"rpc-username", kTransmissionUser},
                                 {"rpc-password", kTransmissionPassword}, {"rpc-port", transmissionPort_},
                                 {"rpc-bind-address", "127.0.0.1"}, {"rpc-whitelist-enabled", true},
                                 {"rpc-whitelist", "127.0.0.1"}, {"peer-port", freeLoopbackPort()},
                                 {"download-dir", (config / "downloads").string()}, {"message-level", 1}}
                      .dump());
        transmission_ = std::make_unique<Daemon>(std::vector<std::string>{"transmission-daemon", "-f", "-g", config.string()},
                                                 (folder_ / "transmission.log").string());
    }

    void startAria2() {
        const std::filesystem::path downloads = folder_ / "aria2";
        std::filesystem::create_directories(downloads);
        aria_ = std::make_unique<Daemon>(
            std::vector<std::string>{"aria2c", "--no-conf", "--enable-rpc", "--rpc-listen-all=false",
                                     "--rpc-listen-port=" + std::to_string(ariaPort_), "--rpc-secret=" + kAriaSecret,
                                     "--enable-dht=false", "--enable-dht6=false", "--bt-enable-lpd=false",
                                     "--enable-peer-exchange=false", "--pause=true",
                                     "--listen-port=" + std::to_string(freeLoopbackPort()), "-d", downloads.string()},
            (folder_ / "aria2.log").string());
    }

    std::filesystem::path folder_;
    std::string failure_;
    int qbtPort_ = 0;
    int transmissionPort_ = 0;
    int ariaPort_ = 0;
    std::unique_ptr<Daemon> qbt_;
    std::unique_ptr<Daemon> transmission_;
    std::unique_ptr<Daemon> aria_;
    std::string qbtCookie_;            // the SID of the last login for questions, "SID=…"
    std::string transmissionSession_;  // the session id Transmission last asked for
};

}  // namespace musha::testing
