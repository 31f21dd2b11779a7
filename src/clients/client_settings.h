// SPDX-License-Identifier: GPL-3.0-or-later
// A download client the user runs, as config.toml names it ([client.<name>], read in config/client_config.h):
// which program's API it speaks, where, with what login, and where the torrents it is sent go.
//
//   ClientSettings nas{.name = "nas", .kind = ClientKind::Qbittorrent, .url = "http://192.168.1.5:8080",
//                      .username = "admin", .password = "…", .category = "films"};
//   SendReport report = sendToClient(nas, {"magnet:?xt=urn:btih:…"});   // download_client.h
//
// The password and the secret are secrets: nothing of musha prints, logs or quotes them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace musha {

enum class ClientKind {
    Qbittorrent,   // qBittorrent's Web API v2
    Transmission,  // Transmission's RPC
    Aria2,         // aria2's JSON-RPC
};

// "qbittorrent", "transmission", "aria2"; nullopt for any other word (letter case counts).
std::optional<ClientKind> clientKindNamed(std::string_view word);
std::string_view clientKindName(ClientKind kind);

struct ClientSettings {
    std::string name;  // the table's name: [client.nas] is "nas"
    ClientKind kind = ClientKind::Qbittorrent;
    // http(s)://host[:port][/path]. With no path, the kind's own is used: qBittorrent's API under "/api/v2",
    // Transmission's "/transmission/rpc", aria2's "/jsonrpc"; a path given replaces it (a client behind a
    // reverse proxy): qBittorrent's API then lies under that path, the other two are asked at it.
    std::string url;
    std::string username;  // qBittorrent, Transmission (empty: no login for Transmission)
    std::string password;  // a secret
    std::string secret;    // aria2's RPC token, a secret; empty: none
    std::string category;  // qBittorrent's category; empty: none
    std::vector<std::string> labels;  // qBittorrent's tags, Transmission's labels (Transmission 4 and later)
    std::string savePath;  // the folder on the client's machine; empty: the client's default
    bool paused = false;   // added without starting
};

}  // namespace musha
