// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/torznab_config.h"

#include <sys/stat.h>

#include <algorithm>

#include "files/toml_table.h"
#include "net/secret_free_address.h"
#include "sources/definition_reader.h"
#include "sources/torznab_source.h"

namespace musha {

namespace {

using ConfigTable = TomlTable<ConfigError>;

// The most a category id can be: Torznab's site-specific ids run from 100000 up, far below this.
constexpr std::int64_t kMaxCategory = 99'999'999;

// An absent list gives no categories; otherwise at most kMaxTorznabCategories integers, each from
// 0 to kMaxCategory. [2000, 5000] gives {2000, 5000}, while in [2000, -1] the fault is reported at
// the -1 item's own place.
std::vector<std::int64_t> readCategories(ConfigTable& endpoint) {
    std::vector<std::int64_t> categories;
    const toml::node* node = endpoint.node("categories");
    if (node == nullptr) return categories;
    const std::string fault = "must be a list of category numbers (such as [2000, 5000])";
    if (!node->is_array()) endpoint.problem("categories", fault);
    const toml::array& items = *node->as_array();
    // The count is checked before any item, so an overlong list is refused whole rather than at
    // its first bad entry.
    if (items.size() > kMaxTorznabCategories)
        endpoint.problem("categories", "names more than " + std::to_string(kMaxTorznabCategories) + " categories");
    for (const toml::node& item : items) {
        if (!item.is_integer()) endpoint.problemAt(item.source(), "categories", fault);
        const std::int64_t category = *item.value<std::int64_t>();
        if (category < 0 || category > kMaxCategory) endpoint.problemAt(item.source(), "categories", fault);
        categories.push_back(category);
    }
    return categories;
}

Source readEndpoint(ConfigTable& endpoint, std::string_view key, std::string_view fileName) {
    endpoint.expectKeys({"url", "apikey", "name", "categories"});
    TorznabEndpoint read;
    read.key = std::string(key);
    // The endpoint's line is where its table begins in the file.
    read.line = static_cast<int>(endpoint.table().source().begin.line);
    const std::string url = endpoint.requiredString("url");
    const auto address = endpointAddress(url);
    // The url is the user's own address, shown as written but for any secret written into it.
    if (!address)
        endpoint.problem("url", "\"" + secretFreeAddress(url) + "\" is not http(s)://host[:port]/path (the path without ? or #)");
    // One to 256 bytes, none of them at or below 0x20 (space and controls) or DEL; "ab cd" is
    // refused for its blank.
    read.apiKey = endpoint.requiredString("apikey");
    // Never quoted back: a fault of the key names the key, not its value.
    if (read.apiKey.empty() || read.apiKey.size() > 256 ||
        std::any_of(read.apiKey.begin(), read.apiKey.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }))
        endpoint.problem("apikey", "must be 1 to 256 characters, none of them a blank or a control character");
    read.nameUtf8 = endpoint.string("name").value_or("");
    // The name is optional, "" when absent; unlike the key it may hold spaces (the bound is below
    // 0x20), and bytes from 0x80 up pass, so UTF-8 text is kept.
    if (read.nameUtf8.size() > 64 ||
        std::any_of(read.nameUtf8.begin(), read.nameUtf8.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        endpoint.problem("name", "must be at most 64 bytes and hold no control character");
    read.categories = readCategories(endpoint);
    endpoint.finish();
    return torznabSource(read, *address, std::string(fileName));
}

}  // namespace

// Each endpoint, in file order, has its name checked, its source id compared case-insensitively
// against every source already present (built-in ones and earlier endpoints), is appended, and
// then the count is checked. Names are checked for clashes once, over the whole list, after the
// last endpoint; a DefinitionError from that check is rethrown as ConfigError so a caller catches
// one type.
void readTorznabEndpoints(const toml::table& table, std::string_view fileName, SiteConfig& config) {
    ConfigTable torznab(fileName, table, "torznab.");
    for (auto&& [name, node] : table) {
        const std::string key(name.str());
        // Asked before the name checks, so a value that is not a table is reported first.
        const toml::table* endpoint = torznab.subtable(key);  // a table, or "must be a table"
        if (!isSourceId(key))
            torznab.problemAt(name.source(), key, "an endpoint's name is lower-case letters, digits, \"_\" and \"-\"");
        // Key "jackett" becomes source id "torznab-jackett"; "Jackett" would collide with it too,
        // as the match ignores case.
        if (sourceWithIdInAnyCase(config.sources, torznabSourceId(key)))
            torznab.problemAt(name.source(), key, "\"" + torznabSourceId(key) + "\" is already a source");
        ConfigTable read(fileName, *endpoint, "torznab." + key + ".");
        config.sources.push_back(readEndpoint(read, key, fileName));
        // Checked after the push, so the message counts the endpoint that overflows: the total is
        // kMaxSources + 1.
        if (config.sources.size() > kMaxSources)
            torznab.problemAt(name.source(), key,
                              std::to_string(config.sources.size()) + " sources with the six built-in ones; musha "
                              "searches at most " + std::to_string(kMaxSources));
    }
    try {
        checkDistinctNames(definitionsOf(config.sources));
    } catch (const DefinitionError& error) {
        throw ConfigError(error.what());
    }
}

namespace {

bool holdsApiKeys(const SiteConfig& config) {
    return std::any_of(config.sources.begin(), config.sources.end(), [](const Source& s) { return !s.secret.empty(); });
}

bool holdsClientSecrets(const SiteConfig& config) {
    return std::any_of(config.clients.begin(), config.clients.end(),
                       [](const ClientSettings& c) { return !c.password.empty() || !c.secret.empty(); });
}

}  // namespace

bool holdsSecrets(const SiteConfig& config) { return holdsApiKeys(config) || holdsClientSecrets(config); }

// A secret is an API key of any source, or a client's password or secret.
std::string readableSecretsWarning(const SiteConfig& config, const std::string& path) {
    if (!holdsSecrets(config)) return "";
    struct stat state {};
    // "" when stat fails or no group or other bit is set: mode 0644 & 077 is 044 and warns, mode
    // 0600 gives 0 and does not.
    if (::stat(path.c_str(), &state) != 0 || (state.st_mode & 077) == 0) return "";
    // When both kinds are held, the API key is the one named.
    const std::string what = holdsApiKeys(config) ? "an API key" : "a download client's password or secret";
    return "warning: " + path + " holds " + what + " and other users may read it (chmod 600 " + path + ")";
}

}  // namespace musha
