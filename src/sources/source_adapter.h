// The constants that make one search source: how its request is sent, how its page is fetched and
// decoded, how it is cleaned of the site's highlighting, and the pattern that reads its hits. One table
// holds all six; the pipeline (source_pipeline.h) is the same for every source.
//
//   const SourceAdapter& a = sourceAdapter(SourceId::Lesou);
//   Text pattern = sourcePattern(SourceId::BtFactory, "bt.example.invalid");  // host written in
#pragma once

#include <span>
#include <string_view>

#include "core/source_id.h"
#include "text/gbk_text.h"

namespace musha {

// Where the request comes from.
enum class RequestKind {
    GetSlotAddress,  // GET of the address the search core wrote for the source
    PostKeyword,     // POST of "q=" + escaped keyword to "/gougou/" on the source's host
};

// Which fetch reads the page.
enum class FetchKind {
    WebClientText,   // WebClient::fetchText: the body up to its first zero byte
    WebClientBytes,  // WebClient::fetchBytes: the body as received
    XmlHttp,         // xmlHttpGet: plain GET, the body up to its first zero byte
};

// How the fetched page becomes GBK text.
enum class Decoding {
    Utf8,         // utf8ToGbk
    JsonEscapes,  // unescapeJson of the answer as it came, without UTF-8 conversion
};

// One clean-up step: replaceWords(page, wordList, replacement).
struct CleanUpStep {
    std::string_view wordList;
    std::string_view replacement;
};

struct SourceAdapter {
    SourceId id;
    RequestKind request;
    FetchKind fetch;
    Decoding decoding;
    std::span<const CleanUpStep> cleanUp;  // applied in this order
    std::string_view patternHead;          // the pattern up to the host (the whole pattern if no host)
    std::string_view patternTail;          // after the host; empty when the pattern holds no host
    bool hostInPattern;
    int groups;                            // capture groups of the pattern
};

const SourceAdapter& sourceAdapter(SourceId id);

// The source's pattern, with `host` written in unchanged (its dots included) where the pattern holds it.
Text sourcePattern(SourceId id, std::string_view host);

}  // namespace musha
