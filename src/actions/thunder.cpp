#include "actions/thunder.h"

#include "net/web_client.h"
#include "text/text_helpers.h"

namespace musha {

namespace {

constexpr std::string_view kScheme = "thunder://";
constexpr std::string_view kScriptCallRest = "','',location.href";

}  // namespace

std::string thunderRequestAddress(const SiteConfig& config) {
    return "http://" + config.host(SourceId::ResourceSea) + "/download/";
}

Text thunderRequestBody(std::string_view seedId) { return "id=" + std::string(seedId) + "&access=2"; }

Text thunderAddressFromAnswer(std::string_view answerGbk) {
    return std::string(kScheme) + textBetween(answerGbk, kScheme, kScriptCallRest);
}

bool isMissingThunderAddress(std::string_view address) {
    return address.size() == kScheme.size() + kLeftMarkerMissing.size() && address.starts_with(kScheme) &&
           address.ends_with(kLeftMarkerMissing);
}

Text fetchThunderAddress(std::string_view seedId, const SiteConfig& config, const HttpLimits& limits) {
    const WebClient web(limits);
    const Text answer =
        web.fetchText(thunderRequestAddress(config), "POST", config.proxyOrNone(), "", thunderRequestBody(seedId));
    return thunderAddressFromAnswer(answer);
}

}  // namespace musha
