// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/thunder.h"

#include "net/web_client.h"
#include "text/text_helpers.h"

namespace musha {

namespace {

constexpr std::string_view kScheme = "thunder://";
constexpr std::string_view kScriptCallRest = "','',location.href";

}  // namespace

bool offersThunder(const Source& source) { return source.action() == kThunderAction; }

std::string thunderRequestAddress(const Source& source) { return source.site() + "/download/"; }

Text thunderRequestBody(std::string_view seedId) { return "id=" + std::string(seedId) + "&access=2"; }

Text thunderAddressFromAnswer(std::string_view answerGbk) {
    // The scheme is put back in front of what lies between the markers.
    return std::string(kScheme) + textBetween(answerGbk, kScheme, kScriptCallRest);
}

bool isMissingThunderAddress(std::string_view address) {
    // Only the exact length of scheme plus kLeftMarkerMissing matches, so a real address that
    // merely ends in those bytes is not taken for a missing one.
    return address.size() == kScheme.size() + kLeftMarkerMissing.size() && address.starts_with(kScheme) &&
           address.ends_with(kLeftMarkerMissing);
}

Text fetchThunderAddress(std::string_view seedId, const Source& source, const std::optional<std::string>& proxy,
                         const HttpLimits& limits) {
    const WebClient web(limits);
    // The seed goes into the body unescaped; the answer is read as GBK text.
    const Text answer = web.fetchText(thunderRequestAddress(source), "POST", proxy, "", thunderRequestBody(seedId));
    return thunderAddressFromAnswer(answer);
}

}  // namespace musha
