// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/answer_pages.h"

#include <cstdio>
#include <ctime>

#include "text/size_bytes.h"
#include "sim/escaping.h"
#include "sim/search_request.h"

namespace musha::sim {

namespace {

// With 20 hits a page, page 1 of the JSON site is generator page 101 and of the RSS site 201, so
// JSON pages 1 to 100 map to 101 to 200 and never reach the RSS site's first page.
constexpr int kFirstJsonPage = 101;
constexpr int kFirstRssPage = 201;

// "Tue, 14 Nov 2023 22:13:20 +0000", written without the locale.
std::string rfc822(long long seconds) {
    // Fixed English names rather than strftime, whose names follow the locale.
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // gmtime_r breaks the time down in UTC, which is why the offset is written as a literal +0000.
    gmtime_r(&t, &tm);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the addition and the table lookup.
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[tm.tm_wday], tm.tm_mday,
                  kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

// Every value of the JSON answer, numbers included, is written as a string through this.
std::string quoted(std::string_view text) { return "\"" + jsonEscape(text) + "\""; }

}  // namespace

std::vector<SiteHit> answerSiteHits(AnswerSite site, std::string_view keyword, int page) {
    // Compared exactly, so only the lowercase keyword gets no hits.
    if (keyword == kNoHitsKeyword) return {};
    const int first = site == AnswerSite::Json ? kFirstJsonPage : kFirstRssPage;
    // Page 3 of the RSS site asks the generator for page 203.
    return generateHits(kAddedSite, keyword, first + page - 1, kAnswerSiteHits);
}

// Hit 20 has 740 % 500 = 240 seeders and 220 % 90 = 40 leechers.
int simSeeders(const SiteHit& hit) { return (hit.number * 37) % 500; }
int simLeechers(const SiteHit& hit) { return (hit.number * 11) % 90; }
// One hour per hit number, cycling after 10,000 numbers; hit 5 was added at 1,700,018,000.
long long simAddedSeconds(const SiteHit& hit) { return 1'700'000'000LL + 3'600LL * (hit.number % 10'000); }

std::uint64_t simSizeBytes(const SiteHit& hit) {
    // An unparsable size text counts as 0 bytes; hit 703 adds 7 × 3 = 21 bytes to its text's
    // bytes.
    return parseSizeBytes(hit.size).value_or(0) + 7 * static_cast<std::uint64_t>(hit.number % 700);
}

std::string renderJsonSiteAnswer(const std::vector<SiteHit>& hits) {
    // An empty list gives the one sentinel row rather than an empty array.
    if (hits.empty())
        return R"([{"id":"0","name":"No results returned","info_hash":"0000000000000000000000000000000000000000",)"
               R"("leechers":"0","seeders":"0","num_files":"0","size":"0","username":"None","added":"0",)"
               R"("status":"member","category":"0","imdb":""}])";
    std::string json = "[";
    for (const SiteHit& hit : hits) {
        // Anything after the opening bracket means an object was written, so a comma goes before
        // each object but the first.
        if (json.size() > 1) json += ",";
        json += "{\"id\":" + quoted(std::to_string(hit.number)) + ",\"name\":" + quoted(hit.title()) +
                ",\"info_hash\":" + quoted(hit.hash) + ",\"leechers\":" + quoted(std::to_string(simLeechers(hit))) +
                ",\"seeders\":" + quoted(std::to_string(simSeeders(hit))) + ",\"num_files\":\"1\",\"size\":" +
                quoted(std::to_string(simSizeBytes(hit))) + ",\"username\":\"sim\",\"added\":" +
                quoted(std::to_string(simAddedSeconds(hit))) +
                ",\"status\":\"member\",\"category\":\"201\",\"imdb\":\"\"}";
    }
    return json + "]";
}

std::string renderRssSiteAnswer(std::string_view host, std::string_view keyword, const std::vector<SiteHit>& hits) {
    // The keyword goes into the channel title HTML-escaped; the host is written as given.
    std::string rss = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\" xmlns:feed=\"" +
                      std::string(kFeedNamespace) + "\">\n<channel>\n<title>" + htmlEscape(keyword) +
                      "</title>\n<link>http://" + std::string(host) + "/</link>\n";
    for (const SiteHit& hit : hits) {
        // The same detail address serves as both link and guid.
        const std::string detail = "http://" + std::string(host) + "/t/" + std::to_string(hit.number);
        // The size here is the hit's size text, unlike the JSON site's byte count.
        rss += "<item><title>" + htmlEscape(hit.title()) + "</title><link>" + detail + "</link><guid>" + detail +
               "</guid><pubDate>" + rfc822(simAddedSeconds(hit)) + "</pubDate><feed:seeders>" +
               std::to_string(simSeeders(hit)) + "</feed:seeders><feed:leechers>" + std::to_string(simLeechers(hit)) +
               "</feed:leechers><feed:infoHash>" + hit.hash + "</feed:infoHash><feed:size>" + hit.size +
               "</feed:size></item>\n";
    }
    // With no hits, the channel closes right after its title and link.
    return rss + "</channel>\n</rss>\n";
}

}  // namespace musha::sim
