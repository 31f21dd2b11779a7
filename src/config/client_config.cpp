// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/client_config.h"

#include <algorithm>

#include "clients/client_exchange.h"
#include "files/toml_table.h"
#include "sources/definition_reader.h"

namespace musha {

namespace {

using ConfigTable = TomlTable<ConfigError>;

// The most clients a file may name, and the longest text a key of one may hold.
constexpr std::size_t kMaxClients = 32;
// Bounds the plain string keys only; each label has its own limit of 128 bytes.
constexpr std::size_t kMaxValueBytes = 1024;

// Tab, line feed and carriage return count as control bytes too, as does 0x7F.
bool holdsControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// A string key with no control character and at most kMaxValueBytes bytes; "" when absent. The value of
// a secret is never quoted.
std::string plainString(ConfigTable& table, std::string_view key) {
    // An absent key reads as "", which passes both checks.
    const std::string value = table.string(key).value_or("");
    // The message gives only the limit, never the value, so a password or secret is not echoed
    // back.
    if (value.size() > kMaxValueBytes || holdsControl(value))
        table.problem(key, "must be at most " + std::to_string(kMaxValueBytes) + " bytes and hold no control character");
    return value;
}

// The keys each kind takes beside kind and url, and those it requires.
void expectKindKeys(ConfigTable& table, ClientKind kind) {
    // Qbittorrent alone takes category; aria2 takes secret in place of username, password and
    // labels.
    switch (kind) {
        case ClientKind::Qbittorrent:
            table.expectKeys({"kind", "url", "username", "password", "category", "labels", "save_path", "paused"});
            break;
        case ClientKind::Transmission:
            table.expectKeys({"kind", "url", "username", "password", "labels", "save_path", "paused"});
            break;
        case ClientKind::Aria2: table.expectKeys({"kind", "url", "secret", "save_path", "paused"}); break;
    }
}

ClientSettings readClient(ConfigTable& table, const std::string& name) {
    ClientSettings client;
    client.name = name;
    // The kind is read first because which keys are accepted, and which are read below, depend on
    // it.
    const std::string kindWord = table.requiredString("kind");
    const auto kind = clientKindNamed(kindWord);
    if (!kind) table.problem("kind", "\"" + kindWord + "\" is no kind of client (qbittorrent, transmission or aria2)");
    client.kind = *kind;
    expectKindKeys(table, client.kind);
    client.url = table.requiredString("url");
    if (const auto problem = clientUrlProblem(client.url)) table.problem("url", "\"" + client.url + "\" " + *problem);
    // Transmission may leave both login fields empty, and then sends no login; qBittorrent must
    // have a user name.
    if (client.kind != ClientKind::Aria2) {
        client.username = plainString(table, "username");
        client.password = plainString(table, "password");
        if (client.kind == ClientKind::Qbittorrent && client.username.empty())
            table.problem("username", "is missing (qBittorrent's web interface asks for a login)");
    } else {
        client.secret = plainString(table, "secret");
    }
    if (client.kind == ClientKind::Qbittorrent) client.category = plainString(table, "category");
    if (client.kind != ClientKind::Aria2)
        if (const auto labels = table.strings("labels", "labels")) {
            // Each label is checked with its own position, so a problem names that label's line;
            // the label is kept in the list either way.
            for (const auto& [label, where] : *labels) {
                // Refused: an empty label, one over 128 bytes, one with a control byte, or one
                // holding a comma.
                if (label.empty() || label.size() > 128 || holdsControl(label) || label.find(',') != std::string::npos)
                    table.problemAt(where, "labels", "a label is 1 to 128 bytes without a comma or a control character");
                client.labels.push_back(label);
            }
        }
    client.savePath = plainString(table, "save_path");
    // An absent paused means the torrent starts at once.
    client.paused = table.boolean("paused").value_or(false);
    table.finish();
    return client;
}

}  // namespace

// Each entry is checked as a table, its name checked, the count checked, and then read under the
// prefix "client.<name>." so problems name the full key.
void readClients(const toml::table& table, std::string_view fileName, SiteConfig& config) {
    ConfigTable clients(fileName, table, "client.");
    for (auto&& [name, node] : table) {
        const std::string key(name.str());
        const toml::table* client = clients.subtable(key);  // a table, or "must be a table"
        if (!isSourceId(key))
            clients.problemAt(name.source(), key, "a client's name is lower-case letters, digits, \"_\" and \"-\"");
        // Checked before the push, so the 33rd client is the first to be reported, when 32 are
        // held already.
        if (config.clients.size() == kMaxClients)
            clients.problemAt(name.source(), key, "more than " + std::to_string(kMaxClients) + " clients");
        ConfigTable read(fileName, *client, "client." + key + ".");
        config.clients.push_back(readClient(read, key));
    }
}

// Linear search with exact, case-sensitive comparison. The pointer stays valid only while
// config.clients is not changed.
const ClientSettings* clientNamed(const SiteConfig& config, std::string_view name) {
    const auto found = std::find_if(config.clients.begin(), config.clients.end(),
                                    [&](const ClientSettings& c) { return c.name == name; });
    return found == config.clients.end() ? nullptr : &*found;
}

}  // namespace musha
