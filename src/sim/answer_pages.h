// SPDX-License-Identifier: GPL-3.0-or-later
// Two more sites on the seventh site's server, for sources read by paths rather than a pattern:
//
//   GET /q.php?q=K&page=N   a JSON bare array, one object per hit: {"id", "name", "info_hash", "leechers",
//                           "seeders", "num_files", "size" (bytes: simSizeBytes), "username", "added" (Unix seconds),
//                           "status", "category", "imdb"}, every value a string as such sites write them;
//                           the keyword "nohits" gets the one sentinel row whose info_hash is forty zeros
//   GET /rss?q=K&page=N     RSS 2.0 with a namespace of the site's own (xmlns:feed=kFeedNamespace): per item
//                           title, link (the detail page), guid, pubDate (RFC 822), feed:seeders,
//                           feed:leechers, feed:infoHash and feed:size (a size text); "nohits" gets an empty
//                           channel
//
// Their hits are the seventh site's generator's (generateHits(kAddedSite, ...)) from page 101 on (JSON) and
// 201 on (RSS), so no hit is the table's or the other's; answerSiteHits gives them for tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/hit_generator.h"

namespace musha::sim {

inline constexpr std::string_view kJsonSitePrefix = "/q.php?q=";
inline constexpr std::string_view kRssSitePrefix = "/rss?q=";
inline constexpr std::string_view kFeedNamespace = "http://feed.musha.invalid/2026";
inline constexpr std::string_view kNoHitsKeyword = "nohits";
inline constexpr int kAnswerSiteHits = 20;

enum class AnswerSite { Json, Rss };

// The hits of page `page` of the site's answer to `keyword`: none for kNoHitsKeyword.
std::vector<SiteHit> answerSiteHits(AnswerSite site, std::string_view keyword, int page);

// What the hit's answer says beside its title, hash and size: derived from its number.
int simSeeders(const SiteHit& hit);
int simLeechers(const SiteHit& hit);
long long simAddedSeconds(const SiteHit& hit);
// The JSON site's size of the hit in bytes: its size text's bytes and a few more, so that the size text
// a client writes of them is the hit's own, while that text read back does not give the bytes again.
std::uint64_t simSizeBytes(const SiteHit& hit);

std::string renderJsonSiteAnswer(const std::vector<SiteHit>& hits);
std::string renderRssSiteAnswer(std::string_view host, std::string_view keyword, const std::vector<SiteHit>& hits);

}  // namespace musha::sim
