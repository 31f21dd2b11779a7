// SPDX-License-Identifier: GPL-3.0-or-later
// Everything that makes one search source, as data: read from a TOML definition (definition_reader.h),
// the six built-in ones compiled in (builtin_sources.h). One request builder, one pipeline, one reader of
// each kind (source_reader.h) and one preview builder run every definition; nothing about a site is code.
//
//   const SourceDefinition& lesou = *builtinDefinition("lesou");
//   lesou.newSearch.address;   // "{site}/search.php?wd={keyword}&p=1"
//   lesou.cells.titleGroup;    // 2
//
// Texts a page is searched for (clean-up words, pattern, markers, cell texts) are held in GBK, as the pages
// are; addresses and templates in ASCII/UTF-8 as written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "text/gbk_text.h"
#include "text/keyword_escape.h"

namespace musha {

// Which fetch reads the page.
enum class FetchKind {
    WebClientText,   // "text": WebClient::fetchText, the body up to its first zero byte
    WebClientBytes,  // "bytes": WebClient::fetchBytes, the body as received
    XmlHttp,         // "xmlhttp": plain GET, the body up to its first zero byte
};

// How the fetched page becomes GBK text.
enum class Decoding {
    Utf8,         // "utf8": the page is UTF-8
    JsonEscapes,  // "json": \u escapes of the answer as it came (up to a zero byte), no UTF-8 conversion
    Gbk,          // "gbk": the page is GBK already
};

// The request of one cycle kind. Places: {site} (scheme://host), {host}, {keyword} (escaped), {page},
// {placeholder} (the source's own page-turn placeholder). An address that needs {site} or {host} sends
// nothing while the host is empty.
struct RequestRecipe {
    std::string method = "GET";  // GET or POST
    std::string address;
    std::string body;            // the form body of a POST, same places
    // When its worker starts in a cycle of this kind: lowest first; none, after every source with one.
    std::optional<int> start;
};

// replaceWords(page, words, by): the words of the list each replaced.
struct CleanUpStep {
    Text words;
    Text by;
};

// The size cell cut from the page, one field per row in order (see consuming_cut.h).
struct SizeCut {
    Text left;
    Text right;
    Text consumed;
    std::size_t maxBytes = 64;
};

struct CellMapping {
    int titleGroup = 1;
    int addressGroup = 1;
    Text addressPrefix;             // written before the address group (e.g. a magnet prefix)
    int sizeGroup = 0;              // > 0: the size is this group
    Text sizeText;                  // otherwise this constant, unless sizeCut is set
    std::optional<SizeCut> sizeCut;
};

// One step of a preview recipe, writing the named value `as`. Values: "page" (the detail page) and what
// earlier steps wrote; the fragment is the value "out" after the last step.
struct PreviewStep {
    enum class Kind { Cut, Replace, Text };
    Kind kind = Kind::Cut;
    std::string input;  // Cut, Replace: the value worked on
    Text first;         // Cut: left marker; Replace: the word (places {site}, {host}, {domain} filled)
    Text second;        // Cut: right marker; Replace: the replacement (same places)
    Text text;          // Text: a template of values and places ("{files}{picture}>")
    std::string as = "out";
};

struct PreviewRecipe {
    bool available = false;
    Text unavailable;               // shown instead when the source has no detail page
    std::string detail;             // detail address; places {site}, {host}, {id}
    Text identifierAfter = "btih:"; // the identifier follows this in a row's address
    std::optional<Text> identifierUntil;  // set: the text up to this is the identifier, always present
    std::vector<PreviewStep> steps;
};

struct SourceDefinition {
    std::string id;       // [a-z0-9_-]+, also the key of its host in [sites]
    Text name;            // the display name rows carry (GBK)
    std::string host;     // default host[:port]
    std::string scheme = "http";
    FetchKind fetch = FetchKind::WebClientBytes;
    KeywordEscaping keyword;           // how {keyword} is written into its requests
    Decoding decoding = Decoding::Utf8;
    bool emptiesList = false;  // the page's arrival empties the result list
    RequestRecipe newSearch;
    RequestRecipe pageTurn;
    std::vector<CleanUpStep> cleanUp;  // in this order
    Text pattern;                      // GBK; "{host}" stands for the host, written in unchanged
    bool caseSensitive = false;
    bool multiline = true;
    int groups = 0;                    // capture groups of the pattern
    CellMapping cells;
    PreviewRecipe preview;
    // The site's own words for "no hit" (GBK), looked for in the decoded page when no row matched; "": none.
    Text noResults;
    std::string action;                // a site action bound by name ("thunder"; "" for none)
    std::string origin;                // "built in", or the file it was read from
    std::string file;                  // the name errors give, and the line of its id
    int idLine = 0;
    int nameLine = 0;                  // the line of its name
};

}  // namespace musha
