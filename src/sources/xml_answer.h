// SPDX-License-Identifier: GPL-3.0-or-later
// XML answers (RSS and the like) read with pugixml, within bounds a hostile answer cannot pass, and the
// small path language that finds an element's text or attribute in them.
//
//   pugi::xml_document document;
//   std::string failure = parseXmlAnswer(fetched, document);     // "" or why the answer is refused
//   XmlPath seeders = *parseXmlPath("torrent:attr[@name=seeders]/@value");
//   std::optional<std::string> value = xmlPathText(item, seeders);     // "12", or nullopt
//   prefixOfNamespace(item, "http://example.org/ns");                   // "torrent", as the answer declares it
//
// pugixml reads no document type definition and expands no entity but the five predefined ones and
// character references, so an answer cannot make itself grow; its nesting is bounded by parseXmlAnswer.
// Names are compared as the answer writes them, prefix included ("torrent:attr").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace musha {

// Deeper than this, an answer is refused: nothing a site answers nests so deep.
inline constexpr std::size_t kMaxAnswerDepth = 64;

// An answer with more tags than this is refused before it is parsed: the parsed tree costs memory and
// time for each, and 4 million are some 80,000 rows of fifty elements.
inline constexpr std::size_t kMaxAnswerTags = 4'000'000;

// The number of '<' in `text`: the tags, comments, CDATA sections and declarations an answer holds, at
// most (counted before a parse, so a '<' of an attribute value counts too, and of a UTF-16 answer any
// byte 0x3C).
std::size_t xmlTagCount(std::string_view text);

// Parses `bytes` into `document` (text is UTF-8 afterwards, whatever encoding the answer declared that
// pugixml knows). Gives "" or one line saying why the answer is no XML, holds more than kMaxAnswerTags
// tags (then it is not parsed), or nests deeper than `maxDepth`.
// An element's text that comes first is held as the element's value, not as a child: read texts with
// xmlPathText or xmlPathView.
std::string parseXmlAnswer(std::string_view bytes, pugi::xml_document& document,
                           std::size_t maxDepth = kMaxAnswerDepth);

// As parseXmlAnswer, with the same result and the same line, but a UTF-8 answer is parsed where it lies,
// not copied first: `document` may then point into `bytes`, which must outlive it unchanged.
std::string parseXmlAnswerInPlace(std::string& bytes, pugi::xml_document& document,
                                  std::size_t maxDepth = kMaxAnswerDepth);

// True when some element of `root` lies deeper than `bound` levels below it (walked without recursion).
// An element's text held as its value counts one level below the element.
bool xmlNestsDeeperThan(pugi::xml_node root, std::size_t bound);

// One element step: a name, and optionally an attribute that must read a value ("attr[@name=seeders]").
struct XmlStep {
    std::string name;
    std::string attribute;  // "" for none
    std::string equals;
};

// Element steps from a node, then its text (attribute "") or one of its attributes.
struct XmlPath {
    std::vector<XmlStep> steps;  // none: the node itself (".")
    std::string attribute;
};

// "a/b[@n=v]/@attr", "title", "@id", "."; nullopt (and `problem`, when given) for anything else. Names
// are XML names: letters, digits, "_", "-", "." and one ":" between prefix and local name.
std::optional<XmlPath> parseXmlPath(std::string_view text, std::string* problem = nullptr);

// The first element along `path` from `from` (its steps only; `from` itself when there are none).
pugi::xml_node firstXmlElement(pugi::xml_node from, const XmlPath& path);

// The text along `path` from `from`: the attribute's value, or the element's text (its character data and
// CDATA, children elements left out); nullopt when the element or the attribute is not there.
std::optional<std::string> xmlPathText(pugi::xml_node from, const XmlPath& path);

// As xmlPathText, but a view: into the document, or into `pieces` when the element's text is made of more
// than one piece (valid until `pieces` changes). With `firstStep`, the path's steps are taken from that
// one on (the ones before it led to `from`).
std::optional<std::string_view> xmlPathView(pugi::xml_node from, const XmlPath& path, std::string& pieces,
                                            std::size_t firstStep = 0);

// True when `element` matches `step` (its name and the attribute's value, when the step names one).
bool xmlStepMatches(pugi::xml_node element, const XmlStep& step);

// As xmlStepMatches for an element whose name is `name` (read once, to be matched against several steps).
bool xmlStepMatches(pugi::xml_node element, const char* name, const XmlStep& step);

// True when the zero-terminated `name` (a node's or an attribute's) is `expected`. Most names differ in
// their first character, where this stops (a comparison with std::string would measure `name` first).
// Inline: readers call it for every child of every row.
inline bool xmlNameIs(const char* name, std::string_view expected) {
    for (const char c : expected) {
        if (*name == '\0' || *name != c) return false;
        ++name;
    }
    return *name == '\0';
}

// The prefix `element` or one of its ancestors declares for the namespace `uri` ("" for the default
// namespace), nullopt when none does.
std::optional<std::string> prefixOfNamespace(pugi::xml_node element, std::string_view uri);

// The name of `element` without its prefix ("attr" for "torznab:attr").
std::string_view localXmlName(pugi::xml_node element);

}  // namespace musha
