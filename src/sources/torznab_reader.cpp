// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/torznab_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include <pugixml.hpp>

#include "sources/pattern_reader.h"
#include "sources/xml_answer.h"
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

// What an item says, gathered in one pass over its children (a lookup by name per field would scan them
// all again for each).
struct ItemFields {
    std::string_view title, size, link, indexer, pubDate, comments, guid;
    std::optional<std::int64_t> sizeAttribute, seeders, peers, leechers;
    std::string_view infoHash, magnet;
};

ItemFields fieldsOf(const pugi::xml_node& item, const std::string& attributeName) {
    ItemFields f;
    for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
        const std::string_view name = child.name();
        if (name == attributeName) {
            const std::string_view key = child.attribute("name").value();
            const std::string_view value = child.attribute("value").value();
            if (key == "size") f.sizeAttribute = number(value);
            else if (key == "seeders") f.seeders = number(value);
            else if (key == "peers") f.peers = number(value);
            else if (key == "leechers") f.leechers = number(value);
            else if (key == "infohash") f.infoHash = value;
            else if (key == "magneturl") f.magnet = value;
        } else if (name == "title") {
            f.title = child.child_value();
        } else if (name == "size") {
            f.size = child.child_value();
        } else if (name == "link") {
            f.link = child.child_value();
        } else if (name == "jackettindexer" || name == "prowlarrindexer") {
            if (f.indexer.empty()) f.indexer = child.child_value();
        } else if (name == "pubDate") {
            f.pubDate = child.child_value();
        } else if (name == "comments") {
            f.comments = child.child_value();
        } else if (name == "guid") {
            f.guid = child.child_value();
        }
    }
    return f;
}

ResultRow rowOf(const pugi::xml_node& item, const std::string& attributeName, const Text& endpointName) {
    const ItemFields f = fieldsOf(item, attributeName);
    ResultRow row;
    row.title = cellOf(f.title);
    std::optional<std::int64_t> bytes = number(f.size);
    if (!bytes) bytes = f.sizeAttribute;
    row.size = bytes ? sizeTextOfBytes(static_cast<std::uint64_t>(*bytes)) : Text(kUnknownSize);
    row.address = cellOf(!f.magnet.empty() ? f.magnet : f.link);
    row.source = endpointName;
    if (!f.indexer.empty()) row.source += ": " + cellOf(cutUtf8(f.indexer, kMaxIndexerBytes));
    blankControlCharacters(row.source);
    row.seeders = f.seeders;
    if (f.leechers) row.leechers = f.leechers;
    else if (f.peers && f.seeders) row.leechers = std::max<std::int64_t>(0, *f.peers - *f.seeders);
    if (!f.pubDate.empty()) row.published = parsePublishedDate(f.pubDate);
    row.detail = cellOf(!f.comments.empty() ? f.comments : f.guid);
    row.infoHash = infoHashOf(f.infoHash);
    return row;
}

PageReading failed(std::string why, std::string_view secret) {
    PageReading reading;
    reading.failure = torznabFailureLine(std::move(why), secret);
    return reading;
}

}  // namespace

std::string torznabFailureLine(std::string text, std::string_view secret) {
    if (!secret.empty())
        for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
            text.replace(at, secret.size(), "…");
    text = std::string(cutUtf8(text, kMaxErrorBytes));
    std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    return text;
}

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
    if (xmlNestsDeeperThan(document, kMaxTorznabDepth))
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
    const pugi::xml_node channel = root.child("channel");
    std::size_t items = 0;
    for (pugi::xml_node item = channel.child("item"); item && items < kMaxRowsPerPage; item = item.next_sibling("item")) ++items;
    reading.rows.reserve(items);
    for (const pugi::xml_node& item : channel.children("item")) {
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
