#include "sources/source_adapter.h"

#include <array>

namespace musha {

namespace {

constexpr CleanUpStep kLesouCleanUp[] = {
    {"<font color=\"red\">", ""},
    {"</font>", ""},
    {"Show.php?m=", "-"},
};

constexpr CleanUpStep kH31btCleanUp[] = {
    {"[", "."},
    {"</font>", ""},
    {"<font color=\"red\">", ""},
};

constexpr CleanUpStep kCiliCleanUp[] = {
    {"</span>", ""},
    {"<span class=\"keyword\">", ""},
};

constexpr CleanUpStep kOctopusCleanUp[] = {
    {"\\", ""},
    {"\xD7\xCA\xD4\xB4", ""},  // 资源
};

// Indexed by SourceId.
const std::array<SourceAdapter, kSourceCount> kAdapters = {{
    {SourceId::Octopus, RequestKind::GetSlotAddress, FetchKind::XmlHttp, Decoding::JsonEscapes,
     kOctopusCleanUp, "_blank\" data-id=\"(.*?)\" data-title=\"(.*?)\">", "", false, 2},
    {SourceId::H31bt, RequestKind::GetSlotAddress, FetchKind::WebClientBytes, Decoding::Utf8, kH31btCleanUp,
     "<a href=\"(.*?)\" target=\"_blank\" title=\"(.*?)\"><B>(.*?)</B></a></div><div class=\"DivRight\">.<a "
     "href=\"(.*?)\" alt=",
     "", false, 4},
    {SourceId::Cili, RequestKind::GetSlotAddress, FetchKind::XmlHttp, Decoding::Utf8, kCiliCleanUp,
     "<a href=\"show-(.*?).html\" target=\"_blank\">\r\n\t(.*?)</a>", "", false, 2},
    {SourceId::Lesou, RequestKind::GetSlotAddress, FetchKind::WebClientText, Decoding::Utf8, kLesouCleanUp,
     "<h2><a href=\"-(.*?)\" target=\"_blank\">(.*?)</a></h2>", "", false, 2},
    {SourceId::BtFactory, RequestKind::GetSlotAddress, FetchKind::WebClientBytes, Decoding::Utf8, {},
     "<tr><td><a href=\"http://", "/magnet/detail/hash/(.*?)\" title=\"(.*?)\" target=\"_blank\">", true, 2},
    {SourceId::ResourceSea, RequestKind::PostKeyword, FetchKind::WebClientBytes, Decoding::Utf8, {},
     "<a href=\"http://",
     "/seed/(.*?)\" class=\"question-hyperlink\" title=\"(.*?)\" target=\"_blank\">(.*?)</a></h3><div "
     "class=\"started\"><span title=\"(.*?)\" class=\"relativetime\">(.*?)</span><span "
     "class=\"reputation-score\" title=\"(.*?)\">(.*?)</span>",
     true, 7},
}};

}  // namespace

const SourceAdapter& sourceAdapter(SourceId id) { return kAdapters[indexOf(id)]; }

Text sourcePattern(SourceId id, std::string_view host) {
    const SourceAdapter& a = sourceAdapter(id);
    Text pattern(a.patternHead);
    if (a.hostInPattern) {
        pattern += host;
        pattern += a.patternTail;
    }
    return pattern;
}

}  // namespace musha
