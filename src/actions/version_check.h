// SPDX-License-Identifier: GPL-3.0-or-later
// The version check at start: the announcement page names the version of the day and where to get it;
// a build that answers to another version tells the user, otherwise it checks in with the site of the
// source the configuration names (章鱼's by default; `[app] check_in = false` sends none).
//
//   VersionDecision d = decideVersion(page);   // GBK "沐砂★4.5★http://x/musha.zip★2014★说明"
//   d.newVersion == true; d.downloadAddress == "http://x/musha.zip"
//   VersionDecision r = runVersionCheck(config, limits);   // fetch, decide, check in when not new
//
// The page is GBK text read without conversion: pieces separated by "★" (GBK A1 EF). With more than four
// pieces and piece 2 not exactly "4.4" (no trimming) a new version is announced and piece 3, as it
// stands, is the download address; anything else (fewer pieces, "4.4", an empty or UTF-8 page, which
// holds no GBK "★") is no new version. Nothing fails: a page that cannot be read counts as empty, and
// the check-in's outcome is never looked at.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/site_config.h"
#include "net/http_limits.h"
#include "text/gbk_text.h"

namespace musha {

// The version this build answers to (not the one its window shows).
inline constexpr std::string_view kAnsweredVersion = "4.4";

// The text of the new-version notice, GBK "检测到有沐砂新版本,点击确定后将打开自动打开下载地址".
inline constexpr std::string_view kNewVersionNotice =
    "\xBC\xEC\xB2\xE2\xB5\xBD\xD3\xD0\xE3\xE5\xC9\xB0\xD0\xC2\xB0\xE6\xB1\xBE,\xB5\xE3\xBB\xF7\xC8\xB7\xB6\xA8"
    "\xBA\xF3\xBD\xAB\xB4\xF2\xBF\xAA\xD7\xD4\xB6\xAF\xB4\xF2\xBF\xAA\xCF\xC2\xD4\xD8\xB5\xD8\xD6\xB7";

// `page` split at every "★" (see splitPieces: double-byte aware, empty pieces before a separator kept,
// none after the last).
std::vector<Text> splitAtStar(std::string_view page);

struct VersionDecision {
    bool newVersion = false;
    Text downloadAddress;  // piece 3 as it stands when newVersion; "" otherwise

    bool operator==(const VersionDecision&) const = default;
};

VersionDecision decideVersion(std::string_view announcementPage);

// The site of the source config.checkInSource + "/client?v=130805&c=718364927146&so=0&t=#" (the "#" is
// never sent): "http://" + 章鱼's host + ... by default. "" when the check-in is off (config.checkIn is
// false) or no source has that id.
std::string checkInAddress(const SiteConfig& config);

// Blocking: the announcement page by WebClient::fetchText (GET) through config.proxyOrNone(); "" without
// any request when config.announcementUrl is empty.
Text fetchAnnouncement(const SiteConfig& config, const HttpLimits& limits = {});

// Blocking: plainHttpGet of checkInAddress through config.proxyOrNone(); the answer is dropped unread.
// Nothing is sent when the address is "".
void sendCheckIn(const SiteConfig& config, const HttpLimits& limits = {});

// Blocking: fetchAnnouncement, decideVersion, and sendCheckIn unless a new version is announced. An empty
// announcement_url skips only the reading: the decision is then "no new version" and the check-in is sent,
// as for a page that cannot be read.
VersionDecision runVersionCheck(const SiteConfig& config, const HttpLimits& limits = {});

}  // namespace musha
