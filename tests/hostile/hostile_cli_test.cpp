// SPDX-License-Identifier: GPL-3.0-or-later
// musha-cli against six simulated sites of which one is hostile: the search ends, musha-cli exits 0, the
// hostile source reports a count, the other five list exactly their clean rows, and the child's peak
// memory stays within 4 bytes per body byte received plus a fixed 30 MiB.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_child.h"
#include "expected_rows.h"
#include "json_rows.h"
#include "net/http_limits.h"
#include "sim/site_id.h"
#include "sim/site_pages.h"
#include "sim/site_simulator.h"
#include "text/encoding.h"

namespace musha {
namespace {

using sim::Hostility;

constexpr std::string_view kKeyword = "中文 abc";
constexpr std::size_t kFixedBase = 30u << 20;
constexpr std::size_t kBytesPerByte = 4;

// What the hostile source's rows must be.
enum class Rows {
    Exact,      // all of its clean rows: nothing harmful touched them
    FirstHalf,  // exactly the first half of its clean rows: the page holds a zero byte between the two middle
                // rows, and nothing after it counts
    Prefix,     // the first `count` of its clean rows, at least one: what arrived before the page broke off
    None,       // count 0, no rows: nothing usable arrived
    CountOnly,  // `count` rows (as many as its hits), whatever their cells (the size cuts shift)
};

struct Scenario {
    const char* name;
    sim::Site site;
    Hostility hostility;
    Rows rows;
    int hits = 20;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

nlohmann::json rowsOf(sim::Site id, int hits) {
    return test::rowsAsJson(test::expectedRows(std::string(kKeyword), test::onlySite(id, 1), test::everySite(hits)));
}

nlohmann::json rowsFrom(const nlohmann::json& all, sim::Site id) {
    nlohmann::json rows = nlohmann::json::array();
    for (nlohmann::json row : all["rows"]) {
        // The four cells are compared here; sizes in bytes and the optional cells are tested with the CLI.
        for (const char* key : {"size_bytes", "seeders", "leechers", "published"}) row.erase(key);
        if (row["source"] == gbkAsUtf8(displayName(id))) rows.push_back(row);
    }
    return rows;
}

class HostileSite : public ::testing::TestWithParam<Scenario> {};

TEST_P(HostileSite, SearchEndsAndSpoilsNoOtherSource) {
    const Scenario& s = GetParam();
    sim::SiteSimulator sites;
    sim::SiteBehaviour behaviour{.hits = s.hits, .hostility = s.hostility};
    if (s.hostility == Hostility::RedirectToFile) {
        // A page that would list every hit, were the redirect followed.
        behaviour.fileTarget = hostile::tempPath("hostile-file-page.html");
        std::ofstream(behaviour.fileTarget)
            << sim::renderSearchPage(s.site, {sites.host(s.site), kKeyword, 1},
                                     sim::generateHits(s.site, kKeyword, 1, s.hits));
    }
    sites.setBehaviour(s.site, behaviour);
    const std::string config = hostile::tempPath("hostile-cli.toml");
    std::ofstream(config) << sites.configToml();

    const hostile::ChildRun run = hostile::runMushaCli({"--config", config, "search", "--json", std::string(kKeyword)});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto result = nlohmann::json::parse(run.out);

    for (sim::Site id : sim::kSites) {
        const auto& count = result["sources"][indexOf(id)]["count"];
        ASSERT_TRUE(count.is_number_integer()) << sim::sourceId(id) << " reported no count";
        if (id == s.site) continue;
        EXPECT_EQ(count, 20) << sim::sourceId(id);
        EXPECT_EQ(rowsFrom(result, id), rowsOf(id, 20)) << sim::sourceId(id);
    }

    const int count = result["sources"][indexOf(s.site)]["count"];
    const nlohmann::json hostileRows = rowsFrom(result, s.site);
    const nlohmann::json clean = rowsOf(s.site, s.hits);
    EXPECT_EQ(hostileRows.size(), static_cast<std::size_t>(count));
    switch (s.rows) {
        case Rows::Exact: EXPECT_EQ(hostileRows, clean); break;
        case Rows::FirstHalf:
            EXPECT_EQ(hostileRows, nlohmann::json(clean.begin(), clean.begin() + s.hits / 2));
            break;
        case Rows::Prefix:
            ASSERT_GE(count, 1);
            ASSERT_LE(count, s.hits);
            EXPECT_TRUE(std::equal(hostileRows.begin(), hostileRows.end(), clean.begin()));
            break;
        case Rows::None: EXPECT_EQ(count, 0); break;
        case Rows::CountOnly: EXPECT_EQ(count, s.hits); break;
    }

    std::size_t received = 0;
    for (sim::Site id : sim::kSites) received += std::min(sites.bodyBytesSent(id), HttpLimits{}.maxBodyBytes);
    const std::size_t bound = received * kBytesPerByte + kFixedBase;
    std::cout << "[ memory   ] " << s.name << ": peak RSS " << (run.peakRssBytes >> 10) << " KiB for "
              << (received >> 10) << " KiB received (bound " << (bound >> 10) << " KiB); " << s.name << " count "
              << count << "\n";
    EXPECT_LE(run.peakRssBytes, bound);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, HostileSite,
    ::testing::Values(
        Scenario{"ZeroByteMidPage", sim::Site::Lesou, Hostility::ZeroByte, Rows::FirstHalf},
        Scenario{"ZeroByteInBytesFetch", sim::Site::BtFactory, Hostility::ZeroByte, Rows::FirstHalf},
        Scenario{"InvalidUtf8", sim::Site::H31bt, Hostility::InvalidUtf8, Rows::Exact},
        Scenario{"InvalidUtf8InJson", sim::Site::Octopus, Hostility::InvalidUtf8, Rows::Exact},
        Scenario{"CutInCharacter", sim::Site::Cili, Hostility::CutInCharacter, Rows::Prefix},
        Scenario{"CutInEscape", sim::Site::Octopus, Hostility::CutInCharacter, Rows::Prefix},
        Scenario{"RefusedConnection", sim::Site::BtFactory, Hostility::Refused, Rows::None},
        Scenario{"ResetMidBody", sim::Site::ResourceSea, Hostility::Reset, Rows::Prefix},
        Scenario{"ResetMidBodyOfGet", sim::Site::Lesou, Hostility::Reset, Rows::Prefix},
        Scenario{"RedirectLoop", sim::Site::Lesou, Hostility::RedirectLoop, Rows::None},
        Scenario{"RedirectLoopOfXmlHttp", sim::Site::Cili, Hostility::RedirectLoop, Rows::None},
        Scenario{"RedirectToFile", sim::Site::H31bt, Hostility::RedirectToFile, Rows::None},
        Scenario{"RedirectToFileOfXmlHttp", sim::Site::Octopus, Hostility::RedirectToFile, Rows::None},
        Scenario{"ServerErrorWithPage", sim::Site::Octopus, Hostility::ServerError, Rows::Exact},
        Scenario{"UnaskedGzip", sim::Site::BtFactory, Hostility::UnaskedGzip, Rows::None},
        Scenario{"OverCap", sim::Site::BtFactory, Hostility::OverCap, Rows::Exact},
        Scenario{"OverCapOfXmlHttp", sim::Site::Cili, Hostility::OverCap, Rows::Exact},
        Scenario{"ManyHits", sim::Site::Cili, Hostility::None, Rows::Exact, 200'000},
        Scenario{"BacktrackOctopus", sim::Site::Octopus, Hostility::Backtrack, Rows::Exact},
        Scenario{"BacktrackH31bt", sim::Site::H31bt, Hostility::Backtrack, Rows::Exact},
        Scenario{"BacktrackCili", sim::Site::Cili, Hostility::Backtrack, Rows::Exact},
        Scenario{"BacktrackLesou", sim::Site::Lesou, Hostility::Backtrack, Rows::Exact},
        Scenario{"BacktrackBtFactory", sim::Site::BtFactory, Hostility::Backtrack, Rows::Exact},
        Scenario{"BacktrackResourceSea", sim::Site::ResourceSea, Hostility::Backtrack, Rows::Exact},
        Scenario{"EscapeFlood", sim::Site::Octopus, Hostility::EscapeFlood, Rows::Exact},
        Scenario{"SizeMarkerFloodOctopus", sim::Site::Octopus, Hostility::SizeMarkerFlood, Rows::CountOnly},
        Scenario{"SizeMarkerFloodLesou", sim::Site::Lesou, Hostility::SizeMarkerFlood, Rows::CountOnly},
        Scenario{"SizeMarkerFloodManyRows", sim::Site::Lesou, Hostility::SizeMarkerFlood, Rows::CountOnly, 2'000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha
