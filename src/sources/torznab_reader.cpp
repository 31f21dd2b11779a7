// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/torznab_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <cstdint>
#include <optional>
#include <vector>

#include <pugixml.hpp>

#include "sources/pattern_reader.h"
#include "sources/row_cells.h"
#include "sources/xml_answer.h"
#include "text/cell_text.h"
#include "text/hex_hash.h"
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

// An attribute element's name="…" and value="…". Each is looked up inside pugixml (every step of a walk
// over the attributes here would be a call into it), and the value only for a name that is read.
void readAttribute(const pugi::xml_node& element, ItemFields& f) {
    const char* key = element.attribute("name").value();
    const auto value = [&element] { return std::string_view(element.attribute("value").value()); };
    switch (*key) {
        case 's':
            if (xmlNameIs(key, "size")) f.sizeAttribute = number(value());
            else if (xmlNameIs(key, "seeders")) f.seeders = number(value());
            break;
        case 'p':
            if (xmlNameIs(key, "peers")) f.peers = number(value());
            break;
        case 'l':
            if (xmlNameIs(key, "leechers")) f.leechers = number(value());
            break;
        case 'i':
            if (xmlNameIs(key, "infohash")) f.infoHash = value();
            break;
        case 'm':
            if (xmlNameIs(key, "magneturl")) f.magnet = value();
            break;
        default:
            break;
    }
}

// Each child is told by its name's first character, then the name itself: no name is measured, and most
// children are told at the first character.
ItemFields fieldsOf(const pugi::xml_node& item, const std::string& attributeName) {
    ItemFields f;
    for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
        const char* name = child.name();
        if (*name == attributeName.front() && xmlNameIs(name, attributeName)) {
            readAttribute(child, f);
            continue;
        }
        switch (*name) {
            case 't':
                if (xmlNameIs(name, "title")) f.title = child.child_value();
                break;
            case 's':
                if (xmlNameIs(name, "size")) f.size = child.child_value();
                break;
            case 'l':
                if (xmlNameIs(name, "link")) f.link = child.child_value();
                break;
            case 'j':
            case 'p':
                if (xmlNameIs(name, "pubDate")) f.pubDate = child.child_value();
                else if (f.indexer.empty() && (xmlNameIs(name, "jackettindexer") || xmlNameIs(name, "prowlarrindexer")))
                    f.indexer = child.child_value();
                break;
            case 'c':
                if (xmlNameIs(name, "comments")) f.comments = child.child_value();
                break;
            case 'g':
                if (xmlNameIs(name, "guid")) f.guid = child.child_value();
                break;
            default:
                break;
        }
    }
    return f;
}

// The source cells of an answer's indexers: its items come from a few indexers, mixed, so each indexer's
// cell is made once and kept, up to kKept of them (beyond, the oldest one is made again when it returns).
class SourceCells {
public:
    explicit SourceCells(const Text& endpointName) : endpointName_(endpointName) {}

    const Text& of(std::string_view indexer) {
        for (std::size_t i = 0; i < used_; ++i)
            if (kept_[i].indexer == indexer) return kept_[i].cell;
        Kept& made = kept_[used_ < kKept ? used_++ : next_++ % kKept];
        made.cell = endpointName_;
        if (!indexer.empty()) {
            made.cell += ": ";
            appendUtf8Cell(made.cell, cutUtf8(indexer, kMaxIndexerBytes));
        }
        blankControlCharacters(made.cell);
        made.indexer = indexer;
        return made.cell;
    }

private:
    static constexpr std::size_t kKept = 8;
    struct Kept {
        std::string_view indexer;  // a view into the parsed answer
        Text cell;
    };
    const Text& endpointName_;
    std::array<Kept, kKept> kept_;
    std::size_t used_ = 0;
    std::size_t next_ = 0;
};

void appendRow(const pugi::xml_node& item, const std::string& attributeName, SourceCells& sources,
               std::vector<ResultRow>& rows) {
    const ItemFields f = fieldsOf(item, attributeName);
    ResultRow& row = rows.emplace_back();
    appendUtf8Cell(row.title, f.title);
    std::optional<std::int64_t> bytes = number(f.size);
    if (!bytes) bytes = f.sizeAttribute;
    if (bytes) row.bytes = static_cast<std::uint64_t>(*bytes);
    row.size = row.bytes ? sizeTextOfBytes(*row.bytes) : Text(kUnknownSize);
    // The magnet address when it is one, else the link: a "javascript:" magneturl gives way to a good link.
    appendUtf8Cell(row.address, isDownloadAddress(f.magnet) ? f.magnet : f.link);
    row.source = sources.of(f.indexer);
    row.seeders = f.seeders;
    if (f.leechers) row.leechers = f.leechers;
    else if (f.peers && f.seeders) row.leechers = std::max<std::int64_t>(0, *f.peers - *f.seeders);
    if (!f.pubDate.empty()) row.published = parsePublishedDate(f.pubDate);
    appendUtf8Cell(row.detail, !f.comments.empty() ? f.comments : f.guid);
    row.infoHash = lowerHexHash(f.infoHash);
    if (!keepRowCells(row, AddressKinds::DownloadOnly)) rows.pop_back();
}

// Torznab's codes for a key the endpoint does not take: 100 wrong credentials, 101 an account suspended,
// 102 a key without the right to search.
bool refusesTheKey(std::string_view code) { return code == "100" || code == "101" || code == "102"; }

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
    if (xmlTagCount(answer) > kMaxTorznabTags)
        return failed("the answer holds more than " + std::to_string(kMaxTorznabTags) + " tags", secret);
    pugi::xml_document document;
    // An element's first text is held in the element (child_value reads it there): nearly every element
    // of an item holds one text, so the tree has half the nodes to make and to walk.
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(
        answer.data(), answer.size(), pugi::parse_default | pugi::parse_embed_pcdata, pugi::encoding_utf8);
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
        PageReading reading = failed("the endpoint answered error " + code + (description.empty() ? "" : ": " + description), secret);
        reading.keyRefused = refusesTheKey(code);
        return reading;
    }
    if (rootName != "rss") return failed("the answer is no Torznab feed: its root is <" + std::string(cutUtf8(rootName, 40)) + ">", secret);

    const std::string attributeName = attributeElementName(root);
    PageReading reading;
    // The channel's items, gathered in one pass (pugixml's lookups by name would measure every child's).
    std::vector<pugi::xml_node> items;
    for (pugi::xml_node child = root.child("channel").first_child(); child && items.size() < kMaxRowsPerPage;
         child = child.next_sibling())
        if (xmlNameIs(child.name(), "item") && child.type() == pugi::node_element) items.push_back(child);
    reading.rows.reserve(items.size());
    SourceCells sources(endpointName);
    for (const pugi::xml_node& item : items) {
        if (stop.stop_requested()) return {};
        appendRow(item, attributeName, sources, reading.rows);
    }
    return reading;
}

PageReading TorznabReader::read(Bytes fetched, const Source& source, std::stop_token stop) const {
    return readTorznabAnswer(std::move(fetched), source.name(), source.secret, stop);
}

}  // namespace musha
