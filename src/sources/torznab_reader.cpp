// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/torznab_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include <pugixml.hpp>

#include "sources/pattern_reader.h"
#include "text/cell_text.h"
#include "text/encoding.h"
#include "text/published_date.h"
#include "text/size_text.h"

namespace musha {

namespace {

// Longest indexer name and error text kept, in bytes: enough for any real one, and a hostile one
// cannot make every row's source cell a page long.
constexpr std::size_t kMaxIndexerBytes = 64;
constexpr std::size_t kMaxErrorBytes = 200;
constexpr std::string_view kUnknownSize = "\xCE\xB4\xD6\xAA";  // 未知, as rows without a size say

// `text` cut to at most `limit` bytes at a UTF-8 character's start.
std::string_view cutUtf8(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::optional<std::int64_t> number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) text.remove_suffix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// 40 hexadecimal digits in lower case; "" for anything else.
Text infoHashOf(std::string_view text) {
    if (text.size() != 40) return {};
    Text hash(text);
    for (char& c : hash) {
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
    }
    return hash;
}

Text cellOf(std::string_view utf8) {
    Text cell = utf8ToGbk(utf8);
    blankControlCharacters(cell);
    return cell;
}

// The element name of the torznab attributes: the prefix the root binds to the namespace, else
// "torznab"; the bare name when the namespace is the default one.
std::string attributeElementName(const pugi::xml_node& root) {
    for (const pugi::xml_attribute& a : root.attributes()) {
        if (kTorznabNamespace != a.value()) continue;
        const std::string_view name = a.name();
        if (name == "xmlns") return "attr";
        if (name.starts_with("xmlns:")) return std::string(name.substr(6)) + ":attr";
    }
    return "torznab:attr";
}

// True when some element lies deeper than `limit` levels. The walk is a loop, not a recursion.
bool deeperThan(const pugi::xml_node& top, std::size_t limit) {
    std::size_t depth = 0;
    pugi::xml_node node = top.first_child();
    while (node) {
        if (node.type() == pugi::node_element && node.first_child()) {
            if (++depth > limit) return true;
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
            if (node == top) return false;
            --depth;
        }
        if (node) node = node.next_sibling();
    }
    return false;
}

struct ItemAttributes {
    std::optional<std::int64_t> size, seeders, peers, leechers;
    std::string_view infoHash, magnet;
};

ItemAttributes attributesOf(const pugi::xml_node& item, const std::string& attributeName) {
    ItemAttributes found;
    for (const pugi::xml_node& a : item.children(attributeName.c_str())) {
        const std::string_view name = a.attribute("name").value();
        const std::string_view value = a.attribute("value").value();
        if (name == "size") found.size = number(value);
        else if (name == "seeders") found.seeders = number(value);
        else if (name == "peers") found.peers = number(value);
        else if (name == "leechers") found.leechers = number(value);
        else if (name == "infohash") found.infoHash = value;
        else if (name == "magneturl") found.magnet = value;
    }
    return found;
}

ResultRow rowOf(const pugi::xml_node& item, const std::string& attributeName, const Text& endpointName) {
    const ItemAttributes attributes = attributesOf(item, attributeName);
    ResultRow row;
    row.title = cellOf(item.child_value("title"));
    std::optional<std::int64_t> bytes = number(item.child_value("size"));
    if (!bytes) bytes = attributes.size;
    row.size = bytes ? sizeTextOfBytes(static_cast<std::uint64_t>(*bytes)) : Text(kUnknownSize);
    row.address = cellOf(!attributes.magnet.empty() ? attributes.magnet : std::string_view(item.child_value("link")));
    std::string_view indexer = item.child_value("jackettindexer");
    if (indexer.empty()) indexer = item.child_value("prowlarrindexer");
    row.source = endpointName;
    if (!indexer.empty()) row.source += ": " + cellOf(cutUtf8(indexer, kMaxIndexerBytes));
    blankControlCharacters(row.source);
    row.seeders = attributes.seeders;
    if (attributes.leechers) row.leechers = attributes.leechers;
    else if (attributes.peers && attributes.seeders) row.leechers = std::max<std::int64_t>(0, *attributes.peers - *attributes.seeders);
    row.published = parsePublishedDate(item.child_value("pubDate"));
    std::string_view detail = item.child_value("comments");
    if (detail.empty()) detail = item.child_value("guid");
    row.detail = cellOf(detail);
    row.infoHash = infoHashOf(attributes.infoHash);
    return row;
}

// One line, bounded, without the secret.
std::string failureLine(std::string text, std::string_view secret) {
    if (!secret.empty())
        for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
            text.replace(at, secret.size(), "…");
    text = std::string(cutUtf8(text, kMaxErrorBytes));
    std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    return text;
}

PageReading failed(std::string why, std::string_view secret) {
    PageReading reading;
    reading.failure = failureLine(std::move(why), secret);
    return reading;
}

}  // namespace

PageReading readTorznabAnswer(Bytes answer, const Text& endpointName, std::string_view secret, std::stop_token stop) {
    if (answer.empty()) return {};  // nothing came: a transfer that failed gives no rows, as for every source
    if (static_cast<std::size_t>(std::count(answer.begin(), answer.end(), '<')) > kMaxTorznabTags)
        return failed("the answer holds more than " + std::to_string(kMaxTorznabTags) + " tags", secret);
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer_inplace(answer.data(), answer.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        return failed("the answer is no Torznab feed: " + std::string(parsed.description()) + " at byte " +
                          std::to_string(parsed.offset),
                      secret);
    if (deeperThan(document, kMaxTorznabDepth))
        return failed("the answer nests elements more than " + std::to_string(kMaxTorznabDepth) + " deep", secret);
    const pugi::xml_node root = document.document_element();
    const std::string_view rootName = root.name();
    if (rootName == "error" || rootName.ends_with(":error")) {
        const std::string code = root.attribute("code").value();
        const std::string description = root.attribute("description").value();
        return failed("the endpoint answered error " + code + (description.empty() ? "" : ": " + description), secret);
    }
    if (rootName != "rss") return failed("the answer is no Torznab feed: its root is <" + std::string(cutUtf8(rootName, 40)) + ">", secret);

    const std::string attributeName = attributeElementName(root);
    PageReading reading;
    for (const pugi::xml_node& item : root.child("channel").children("item")) {
        if (stop.stop_requested()) return {};
        if (reading.rows.size() >= kMaxRowsPerPage) break;
        reading.rows.push_back(rowOf(item, attributeName, endpointName));
    }
    return reading;
}

PageReading TorznabReader::read(Bytes fetched, const Source& source, std::stop_token stop) const {
    return readTorznabAnswer(std::move(fetched), source.name(), source.secret, stop);
}

}  // namespace musha
