// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/version_check.h"

#include "net/page_fetch.h"
#include "net/web_client.h"
#include "text/text_pieces.h"

namespace musha {

namespace {

constexpr std::string_view kStar = "\xA1\xEF";  // ★
// Fixed values of the check-in: the client's version number and its twelve-digit identifier.
constexpr std::string_view kCheckInPath = "/client?v=130805&c=718364927146&so=0&t=#";

}  // namespace

std::vector<Text> splitAtStar(std::string_view page) { return splitPieces(page, kStar); }

VersionDecision decideVersion(std::string_view announcementPage) {
    const std::vector<Text> pieces = splitAtStar(announcementPage);
    // The size test asks for at least five pieces before pieces[1] and pieces[2] are read, so a
    // page of exactly four pieces counts as no new version, just like a shorter one.
    if (pieces.size() > 4 && pieces[1] != kAnsweredVersion) return {true, pieces[2]};
    return {};
}

std::string checkInAddress(const SiteConfig& config) {
    const auto target = sourceWithId(config.sources, config.checkInSource);
    // The lookup runs first, but *target below is read only after this test passes. An empty
    // address is what sendCheckIn takes as nothing to send.
    if (!config.checkIn || !target) return {};
    return config.sources[*target].site() + std::string(kCheckInPath);
}

Text fetchAnnouncement(const SiteConfig& config, const HttpLimits& limits) {
    if (config.announcementUrl.empty()) return {};
    return WebClient(limits).fetchText(config.announcementUrl, "GET", config.proxyOrNone());
}

void sendCheckIn(const SiteConfig& config, const HttpLimits& limits) {
    const std::string address = checkInAddress(config);
    if (address.empty()) return;
    plainHttpGet(address, config.proxyOrNone(), limits);
}

VersionDecision runVersionCheck(const SiteConfig& config, const HttpLimits& limits) {
    VersionDecision decision = decideVersion(fetchAnnouncement(config, limits));
    // The check-in goes out whenever no new version was found, including for an empty or
    // unreadable page.
    if (!decision.newVersion) sendCheckIn(config, limits);
    return decision;
}

}  // namespace musha
