// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/torznab_source.h"

#include <memory>

#include "net/address_rules.h"
#include "text/encoding.h"

namespace musha {

namespace {

// Accepts only printable ASCII other than the blank, and refuses the bytes that would end or break
// a path ('?', '#', braces, quotes, backslash, angle brackets), so "/api?x" or "/a b" makes the
// address fail.
bool isPathByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7F) return false;
    return c != '?' && c != '#' && c != '{' && c != '}' && c != '"' && c != '\\' && c != '<' && c != '>';
}

// Everything but the host and the key: what every search of the endpoint sends. {limit} and {offset}
// count by the rows its capabilities allow, once it has been asked (source_request.h).
std::string searchQuery(const TorznabEndpoint& endpoint, std::string_view offset) {
    std::string query = "t=search&q={keyword}";
    // Categories are joined with "%2C", an escaped comma: {2000, 5000} gives "&cat=2000%2C5000";
    // with none, no "cat=" is sent.
    if (!endpoint.categories.empty()) {
        query += "&cat=";
        for (std::size_t i = 0; i < endpoint.categories.size(); ++i)
            query += (i == 0 ? "" : "%2C") + std::to_string(endpoint.categories[i]);
    }
    // `offset` is "0" for a new search and the "{offset}" placeholder for a page turn; {keyword},
    // {limit} and {apikey} stay placeholders here.
    query += "&limit={limit}&offset=" + std::string(offset) + "&apikey={apikey}";
    return query;
}

std::string displayName(const TorznabEndpoint& endpoint) {
    if (!endpoint.nameUtf8.empty()) return endpoint.nameUtf8;
    std::string name = endpoint.key;
    // Only an ASCII lower-case first letter changes: "jackett" gives "Jackett", while an empty key
    // gives "".
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

}  // namespace

std::optional<EndpointAddress> endpointAddress(std::string_view url) {
    EndpointAddress address;
    constexpr std::string_view kHttp = "http://";
    constexpr std::string_view kHttps = "https://";
    const auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            const char c = url[i] >= 'A' && url[i] <= 'Z' ? static_cast<char>(url[i] - 'A' + 'a') : url[i];
            if (c != prefix[i]) return false;
        }
        return true;
    };
    if (startsWith(kHttps)) {
        address.scheme = "https";
        url.remove_prefix(kHttps.size());
    } else if (startsWith(kHttp)) {
        address.scheme = "http";
        url.remove_prefix(kHttp.size());
    } else {
        return std::nullopt;
    }
    // The host runs up to the first '/', or to the end when there is none, and is then held to
    // plain host[:port].
    const std::size_t slash = url.find('/');
    address.host = std::string(url.substr(0, slash));
    if (!isPlainHost(address.host)) return std::nullopt;
    if (slash != std::string_view::npos) {
        std::string_view path = url.substr(slash);
        for (const char c : path)
            if (!isPathByte(c)) return std::nullopt;
        while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
        address.path = path == "/" ? "" : std::string(path);
    }
    return address;
}

std::string torznabSourceId(std::string_view key) { return "torznab-" + std::string(key); }

Source torznabSource(const TorznabEndpoint& endpoint, const EndpointAddress& address, const std::string& file) {
    auto definition = std::make_shared<SourceDefinition>();
    definition->id = torznabSourceId(endpoint.key);
    definition->name = utf8ToGbk(displayName(endpoint));
    definition->host = address.host;
    definition->scheme = address.scheme;
    definition->fetch = FetchKind::WebClientBytes;
    definition->keyword = {KeywordEscaping::Encoding::Utf8, KeywordEscaping::Blank::Percent20};
    definition->answer = AnswerKind::Torznab;
    definition->pageRows = kTorznabPageRows;
    definition->newSearch.address = "{site}" + address.path + "?" + searchQuery(endpoint, "0");
    definition->pageTurn.address = "{site}" + address.path + "?" + searchQuery(endpoint, "{offset}");
    definition->capsAddress = "{site}" + address.path + "?t=caps&apikey={apikey}";
    definition->preview.available = false;
    // Errors about the definition name the configuration file and the endpoint's table, such as
    // "config.toml [torznab.jackett]".
    definition->origin = file + " [torznab." + endpoint.key + "]";
    definition->file = file;
    definition->idLine = endpoint.line;
    definition->nameLine = endpoint.line;
    Source source = sourceOf(std::move(definition));
    // The key is set on the source, not in the definition, so the definition's addresses carry
    // only the {apikey} placeholder.
    source.secret = endpoint.apiKey;
    return source;
}

}  // namespace musha
