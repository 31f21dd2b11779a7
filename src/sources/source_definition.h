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
#include <string_view>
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

// What kind of answer the source gives, and so which reader turns it into rows (source_reader.h).
enum class AnswerKind {
    Pattern,  // a page of text read by the definition's regex (pattern_reader.h)
    Json,     // a JSON answer read by paths
    Xml,      // an XML answer (RSS and the like) read by paths
    Torznab,  // a Torznab endpoint's RSS answer
};

// The request of one cycle kind. Places: {site} (scheme://host), {host}, {keyword} (escaped), {page},
// {offset} (the rows of the pages before: (page - 1) x pageRows), {limit} (pageRows), {placeholder} (the
// source's own page-turn placeholder), {apikey} (the source's secret, filled only when the request is
// fetched, so a printed address shows the place, never the key). A source with a caps address counts
// {limit} and {offset} by what its endpoint says instead, once asked (source_request.h). An address that
// needs {site} or {host} sends nothing while the host is empty.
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
    // Optional cells, each a group (0: none): a count of seeders or leechers, a publication date (Unix
    // seconds, RFC 822 or ISO 8601), a detail page written after its prefix.
    int seedersGroup = 0;
    int leechersGroup = 0;
    int publishedGroup = 0;
    int detailGroup = 0;
    Text detailPrefix;
};

// Where a cell of a JSON or XML answer's row is found: a path relative to the row, or to the row's parent
// (the object or element the row list stands in). An empty path: the answer gives no such cell.
//   JSON: keys joined by "." ("name", "info.hash")
//   XML:  elements joined by "/", each optionally "[@attribute=value]", then optionally "@attribute"
//         ("title", "enclosure/@length", "torrent:attr[@name=seeders]/@value"); "." is the row itself
struct AnswerField {
    std::string path;
    bool fromParent = false;  // written "^path" in a definition
    bool given() const { return !path.empty(); }
};

// A cell made of several fields, written "{^title} {quality}" in a definition: the text between the
// braces as it stands, each "{path}" the value of a field (templateFields of AnswerRows, by index).
struct AnswerTemplate {
    struct Piece {
        std::string text;  // UTF-8, written as it stands (field < 0)
        int field = -1;    // the field whose value is written here, an index into AnswerRows::templateFields
    };
    std::vector<Piece> pieces;
    bool given() const { return !pieces.empty(); }
};

// The most fields the templates of one definition may name together (each named once however often it
// is used): what a reader looks up for every row stays small.
inline constexpr std::size_t kMaxTemplateFields = 16;

// How a JSON or XML answer becomes rows.
struct AnswerRows {
    // JSON: keys joined by "." that lead to the array of rows ("" the answer itself); a key followed by
    // "[]" is an array whose every element is followed on ("data.movies[].torrents").
    // XML: elements joined by "/" from the root element's name ("rss/channel/item"); every match is a row.
    std::string path;
    AnswerField title;        // required
    AnswerField address;      // required; written after addressPrefix
    Text addressPrefix;
    AnswerField size;         // a number of bytes, or a size text ("1.2 GiB") kept as written
    AnswerField seeders;
    AnswerField leechers;
    AnswerField published;    // Unix seconds, RFC 822 or ISO 8601
    AnswerField detail;       // written after detailPrefix
    Text detailPrefix;
    AnswerField infoHash;     // 40 hexadecimal digits
    // Title, address and detail may each be a template instead of a field (then that field's path is
    // empty); templateFields are the fields the templates name.
    AnswerTemplate titleTemplate;
    AnswerTemplate addressTemplate;
    AnswerTemplate detailTemplate;
    std::vector<AnswerField> templateFields;
    // A row whose noResultsField reads noResultsEquals is no hit: the site's way of saying it has none.
    AnswerField noResultsField;
    std::string noResultsEquals;
    // True: a row path that finds no row (a key on it missing or null, an empty list, no element at its
    // end) is the site saying it has no hit, not a path at fault.
    bool emptyMeansNoResults = false;
    // The definition's top-level no_results (UTF-8): when no row came and the answer's bytes, as they
    // came, hold it, the site said it has no hit. "": none.
    std::string noResultsText;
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

// The origin of a definition compiled into the programs (SourceDefinition::origin).
inline constexpr std::string_view kBuiltInOrigin = "built in";

struct SourceDefinition {
    std::string id;       // [a-z0-9_-]+, also the key of its host in [sites]
    Text name;            // the display name rows carry (GBK)
    std::string host;     // default host[:port]
    std::string scheme = "http";
    FetchKind fetch = FetchKind::WebClientBytes;
    KeywordEscaping keyword;           // how {keyword} is written into its requests
    Decoding decoding = Decoding::Utf8;
    AnswerKind answer = AnswerKind::Pattern;
    bool emptiesList = false;  // the page's arrival empties the result list
    int pageRows = 100;        // the rows one page of its answer lists at most: what {offset} counts by
    // The address of the endpoint's capabilities (places {site}, {host}, {apikey}), asked once before its
    // first search for the rows a request may ask for (torznab_caps.h); "": the source has none.
    std::string capsAddress;
    RequestRecipe newSearch;
    RequestRecipe pageTurn;
    std::vector<CleanUpStep> cleanUp;  // in this order
    Text pattern;                      // GBK; "{host}" stands for the host, written in unchanged
    bool caseSensitive = false;
    bool multiline = true;
    int groups = 0;                    // capture groups of the pattern
    CellMapping cells;
    AnswerRows rows;                   // how a JSON or XML answer is read (answer Json, Xml)
    PreviewRecipe preview;
    // The site's own words for "no hit" (GBK), looked for in the decoded page when no row matched; "": none.
    // A JSON or XML answer looks for them in its bytes instead (AnswerRows::noResultsText).
    Text noResults;
    std::string action;                // a site action bound by name ("thunder"; "" for none)
    std::string origin;                // kBuiltInOrigin, or the file it was read from
    std::string file;                  // the name errors give, and the line of its id
    int idLine = 0;
    int nameLine = 0;                  // the line of its name
};

}  // namespace musha
