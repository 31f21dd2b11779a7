// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/xml_answer.h"

#include <algorithm>
#include <cstring>

namespace musha {

namespace {

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

bool isXmlName(std::string_view name) {
    if (name.empty() || name.front() == ':' || name.back() == ':') return false;
    int colons = 0;
    for (char c : name) {
        if (c == ':') ++colons;
        else if (!isNameCharacter(c)) return false;
    }
    return colons <= 1;
}

// Looks for a node more than `bound` levels below the root's children: walked inside pugixml (one call a
// node, no recursion), stopped at the first one found. A text an element holds as its value
// (parse_embed_pcdata) counts one level below it, as the text's own node would.
class DepthBound final : public pugi::xml_tree_walker {
public:
    explicit DepthBound(std::size_t bound) : bound_(bound) {}

    bool for_each(pugi::xml_node& node) override {
        // depth() counts the levels between the root's children and the node.
        const auto level = static_cast<std::size_t>(depth());
        if (level < bound_) return true;
        passed = level > bound_ || (node.type() == pugi::node_element && *node.value() != '\0');
        return !passed;
    }

    bool passed = false;

private:
    std::size_t bound_;
};

// Comments, processing instructions and the doctype are left out: only elements, text and CDATA count. An
// element's text, when it comes first, is held in the element itself rather than in a node of its own:
// nearly every element of an answer holds one text, so the tree has half the nodes to make and to walk.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                   pugi::parse_wconv_attribute | pugi::parse_embed_pcdata;

std::string tooManyTags() { return "the answer holds more than " + std::to_string(kMaxAnswerTags) + " tags"; }

// "" or why the parsed answer is refused (and the document emptied).
std::string checkedAnswer(const pugi::xml_parse_result& result, pugi::xml_document& document, std::size_t maxDepth) {
    if (!result)
        return std::string("the answer is no XML: ") + result.description() + " at byte " + std::to_string(result.offset);
    if (!document.document_element()) return "the answer is no XML: it holds no element";
    if (xmlNestsDeeperThan(document, maxDepth)) {
        document.reset();
        return "the answer nests deeper than " + std::to_string(maxDepth) + " elements";
    }
    return {};
}

// True when pugixml, left to tell the encoding itself, surely reads `bytes` as UTF-8 and would parse a
// copy of them unconverted: at least four bytes, none of the first four a zero or a byte that starts a
// UTF-16 or UTF-32 mark, and no declaration naming Latin-1 (the one other encoding it tells by name).
bool surelyUtf8(std::string_view bytes) {
    if (bytes.size() < 4) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0 || byte == 0xFE || byte == 0xFF) return false;
    }
    if (!bytes.starts_with("<?xml")) return true;
    // pugixml looks for the encoding up to the first '?' after "<?xml "; a longer declaration is not looked into.
    const std::string_view declaration = bytes.substr(0, bytes.find('?', 6));
    std::string lower(declaration.substr(0, 256));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    return lower.size() == declaration.size() && lower.find("latin") == std::string::npos &&
           lower.find("8859") == std::string::npos;
}

// The first element along the steps of `path` from step `first` on, starting at `from`.
pugi::xml_node firstElementFrom(pugi::xml_node from, const XmlPath& path, std::size_t first) {
    pugi::xml_node node = from;
    for (std::size_t index = first; index < path.steps.size(); ++index) {
        pugi::xml_node found;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            if (xmlStepMatches(child, path.steps[index])) {
                found = child;
                break;
            }
        if (!found) return {};
        node = found;
    }
    return node;
}

}  // namespace

// Sixteen bytes at a time (a byte-by-byte count costs more than the parse's own pass over a large
// answer): a block compared with "<<<…" gives -1 in each byte that is one, which, taken away, counts one
// in that byte's column; each column counts up to 255 blocks before the columns are added up. The
// compiler makes each block a few vector instructions where the machine has them.
std::size_t xmlTagCount(std::string_view text) {
    using Block = unsigned char __attribute__((vector_size(16)));
    std::size_t count = 0;
    std::size_t at = 0;
    while (text.size() - at >= sizeof(Block)) {
        Block columns{};
        for (int blocks = 0; blocks < 255 && text.size() - at >= sizeof(Block); ++blocks, at += sizeof(Block)) {
            Block block;
            std::memcpy(&block, text.data() + at, sizeof block);
            columns -= reinterpret_cast<Block>(block == '<');
        }
        for (std::size_t column = 0; column < sizeof(Block); ++column) count += columns[column];
    }
    for (; at < text.size(); ++at) count += text[at] == '<' ? 1 : 0;
    return count;
}

bool xmlNestsDeeperThan(pugi::xml_node root, std::size_t bound) {
    DepthBound walker(bound);
    root.traverse(walker);
    return walker.passed;
}

std::string parseXmlAnswer(std::string_view bytes, pugi::xml_document& document, std::size_t maxDepth) {
    if (xmlTagCount(bytes) > kMaxAnswerTags) return tooManyTags();
    return checkedAnswer(document.load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_auto), document,
                         maxDepth);
}

std::string parseXmlAnswerInPlace(std::string& bytes, pugi::xml_document& document, std::size_t maxDepth) {
    if (!surelyUtf8(bytes)) return parseXmlAnswer(bytes, document, maxDepth);
    if (xmlTagCount(bytes) > kMaxAnswerTags) return tooManyTags();
    // A copy would end with a zero byte that pugixml reads as the end of the text; the string's own
    // terminator is that byte here (pugixml writes only a zero over it), so the parse and any error's
    // offset are the copy's.
    return checkedAnswer(document.load_buffer_inplace(bytes.data(), bytes.size() + 1, kParseOptions, pugi::encoding_auto),
                         document, maxDepth);
}

std::optional<XmlPath> parseXmlPath(std::string_view text, std::string* problem) {
    auto refuse = [&](std::string why) -> std::optional<XmlPath> {
        if (problem != nullptr) *problem = std::move(why);
        return std::nullopt;
    };
    XmlPath path;
    if (text == ".") return path;
    if (text.empty()) return refuse("is empty");
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t slash = text.find('/', at);
        const std::string_view step = text.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
        const bool last = slash == std::string_view::npos;
        if (step.empty()) return refuse("\"" + std::string(text) + "\" has an empty step");
        if (step.front() == '@') {
            if (!last) return refuse("\"" + std::string(text) + "\": an attribute (@name) comes last");
            if (!isXmlName(step.substr(1))) return refuse("\"" + std::string(step) + "\" is no attribute name");
            path.attribute = std::string(step.substr(1));
            break;
        }
        XmlStep element;
        const std::size_t bracket = step.find('[');
        element.name = std::string(step.substr(0, bracket));
        if (!isXmlName(element.name)) return refuse("\"" + std::string(step) + "\" is no element name");
        if (bracket != std::string_view::npos) {
            // [@attribute=value]: the value as written, or in quotes.
            const std::string_view condition = step.substr(bracket);
            const std::size_t equals = condition.find('=');
            if (condition.size() < 6 || condition.substr(0, 2) != "[@" || condition.back() != ']' ||
                equals == std::string_view::npos)
                return refuse("\"" + std::string(step) + "\": a condition is [@attribute=value]");
            element.attribute = std::string(condition.substr(2, equals - 2));
            std::string_view value = condition.substr(equals + 1, condition.size() - equals - 2);
            if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            if (!isXmlName(element.attribute)) return refuse("\"" + std::string(step) + "\": no attribute name after [@");
            element.equals = std::string(value);
        }
        path.steps.push_back(std::move(element));
        if (last) break;
        at = slash + 1;
    }
    return path;
}

bool xmlStepMatches(pugi::xml_node element, const XmlStep& step) {
    return element.type() == pugi::node_element && xmlStepMatches(element, element.name(), step);
}

bool xmlStepMatches(pugi::xml_node element, const char* name, const XmlStep& step) {
    if (!xmlNameIs(name, step.name)) return false;
    if (step.attribute.empty()) return true;
    const pugi::xml_attribute attribute = element.attribute(step.attribute.c_str());
    return attribute && xmlNameIs(attribute.value(), step.equals);
}

pugi::xml_node firstXmlElement(pugi::xml_node from, const XmlPath& path) { return firstElementFrom(from, path, 0); }



std::optional<std::string> xmlPathText(pugi::xml_node from, const XmlPath& path) {
    std::string pieces;
    const std::optional<std::string_view> text = xmlPathView(from, path, pieces);
    if (!text) return std::nullopt;
    return std::string(*text);
}

std::optional<std::string_view> xmlPathView(pugi::xml_node from, const XmlPath& path, std::string& pieces,
                                            std::size_t firstStep) {
    const pugi::xml_node element = firstElementFrom(from, path, firstStep);
    if (!element) return std::nullopt;
    if (!path.attribute.empty()) {
        const pugi::xml_attribute attribute = element.attribute(path.attribute.c_str());
        if (!attribute) return std::nullopt;
        return std::string_view(attribute.value());
    }
    // Nearly every element's text is one piece, which the document holds as it is: the element's own
    // value, when the text comes first (see kParseOptions), then its text and CDATA children.
    std::optional<std::string_view> only;
    if (*element.value() != '\0') only = element.value();
    bool several = false;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) continue;
        if (!only) {
            only = child.value();
            continue;
        }
        if (!several) pieces.assign(*only);
        several = true;
        pieces += child.value();
    }
    if (several) return std::string_view(pieces);
    return only.value_or(std::string_view());
}

std::optional<std::string> prefixOfNamespace(pugi::xml_node element, std::string_view uri) {
    for (pugi::xml_node node = element; node && node.type() == pugi::node_element; node = node.parent())
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
            const std::string_view name = attribute.name();
            if (uri != attribute.value()) continue;
            if (name == "xmlns") return std::string();
            if (name.starts_with("xmlns:")) return std::string(name.substr(6));
        }
    return std::nullopt;
}

std::string_view localXmlName(pugi::xml_node element) {
    const std::string_view name = element.name();
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace musha
