// SPDX-License-Identifier: GPL-3.0-or-later
// The preview, the thunder address and the version check against the simulated sites over real HTTP.
#include <gtest/gtest.h>

#include "actions/preview.h"
#include "actions/thunder.h"
#include "actions/version_check.h"
#include "config/config_file.h"
#include "net/web_client.h"
#include "sim/item_pages.h"
#include "sim/site_simulator.h"
#include "text/encoding.h"
#include "text/text_helpers.h"

namespace musha {
namespace {

using enum sim::Site;

class AgainstSites : public ::testing::Test {
protected:
    AgainstSites() : config_(parseSiteConfig(sites_.configToml(), "sim")) {}

    // The source that reads the site `id`.
    const Source& source(sim::Site id) const { return config_.source(sim::sourceId(id)); }
    Preview preview(sim::Site id, std::string_view rowAddress) const {
        return makePreview(source(id), rowAddress, config_.proxyOrNone());
    }
    Text thunderAddress(std::string_view seed) const {
        return fetchThunderAddress(seed, source(ResourceSea), config_.proxyOrNone());
    }

    sim::SiteSimulator sites_;
    SiteConfig config_;
};

// The first hit a search page of `id` lists for "abc", as the list shows it; the search is sent to the
// site first, so that the site knows the hit.
sim::SimHit listedHit(const SiteConfig& config, sim::Site id) {
    const std::string search = id == H31bt ? "/bt.aspx?page=1&key=abc"
                               : id == Octopus ? "/ajax/search_next?s=abc&p=1"
                               : id == Cili ? "/search.php?act=result&keyword=abc"
                               : id == Lesou ? "/search.php?wd=abc&p=1"
                                             : "/search/abc/currentPage/1";
    const WebClient web;
    web.fetchBytes("http://" + config.source(sim::sourceId(id)).host + search);
    return sim::SiteSimulator::expectedHits(id, "abc", 1, 20).front();
}

class PreviewOfListedHit : public AgainstSites, public ::testing::WithParamInterface<sim::Site> {};

TEST_P(PreviewOfListedHit, ShowsThatHitsDetails) {
    const sim::Site id = GetParam();
    const sim::SimHit hit = listedHit(config_, id);
    const std::string html = gbkAsUtf8(preview(id, utf8ToGbk(hit.link)).html);
    EXPECT_EQ(html.find("找不到左边的文本"), std::string::npos) << html;
    EXPECT_NE(html.find(hit.hash), std::string::npos) << html;
    // The detail page shows the title as the site knows it; the list may show it cleaned. The size is the
    // one the list shows, where the list shows one.
    EXPECT_NE(html.find("abc"), std::string::npos) << html;
    if (hit.size != "未知") EXPECT_NE(html.find(hit.size + "<"), std::string::npos) << hit.size << "\n" << html;
    EXPECT_EQ(html.find("src=\"/"), std::string::npos) << html;  // no site-relative picture left
    EXPECT_EQ(sites_.requestTargets(id).size(), 2u);             // the search and the detail page
}

INSTANTIATE_TEST_SUITE_P(Sources, PreviewOfListedHit, ::testing::Values(Octopus, H31bt, Cili, Lesou, BtFactory),
                         [](const auto& info) { return std::string(sim::siteName(info.param)); });

TEST_F(AgainstSites, PreviewPicturesPointAtTheSites) {
    const std::string octopus = gbkAsUtf8(preview(Octopus, "magnet:?xt=urn:btih:" + std::string(40, 'a')).html);
    EXPECT_NE(octopus.find("src=\"http://" + sites_.host(Octopus) + "/preview?_id="), std::string::npos) << octopus;
    const std::string h31bt =
        gbkAsUtf8(preview(H31bt, "magnet:?xt=urn:btih:" + std::string(40, 'b') + "&dn=x").html);
    EXPECT_NE(h31bt.find("<img src=\"http://" + sites_.host(H31bt) + "/Handler/"), std::string::npos) << h31bt;
    const std::string lesou = gbkAsUtf8(preview(Lesou, "magnet:?xt=urn:btih:" + std::string(40, 'c')).html);
    for (const char* word : {"备用云点播", "磁力下载", "电驴下载", "云点播"})
        EXPECT_EQ(lesou.find(word), std::string::npos) << word;
    const std::string btFactory =
        gbkAsUtf8(preview(BtFactory, "magnet:?xt=urn:btih:" + std::string(40, 'd')).html);
    EXPECT_EQ(btFactory.find(siteDomain(sites_.host(BtFactory))), std::string::npos) << btFactory;
    EXPECT_NE(btFactory.find("<br /><th>File Name"), std::string::npos) << btFactory;
}

// A hit the site never listed is titled after its hash, and no size is made up for it.
TEST_F(AgainstSites, PreviewOfAnUnlistedHitGivesNoSize) {
    for (const sim::Site id : {Octopus, Cili, Lesou, BtFactory}) {
        const std::string html = gbkAsUtf8(preview(id, "magnet:?xt=urn:btih:24b40bbe42d21f0bddf420775e27a5dfdd08b636").html);
        EXPECT_NE(html.find("资源 24b40bbe"), std::string::npos) << sim::siteName(id) << "\n" << html;
        EXPECT_NE(html.find("未知"), std::string::npos) << sim::siteName(id) << "\n" << html;
        EXPECT_EQ(html.find(" GB"), std::string::npos) << sim::siteName(id) << "\n" << html;
    }
}

TEST_F(AgainstSites, PreviewOfAnUnknownPageShowsTheMissingMarker) {
    EXPECT_EQ(gbkAsUtf8(preview(Lesou, "magnet:?xt=urn:btih:not-a-hash").html), "找不到左边的文本");
    // An H31bt address without "btih:" is still fetched, with the marker text as its hash.
    EXPECT_EQ(gbkAsUtf8(preview(H31bt, "http://x/Show/1.html").html), "找不到左边的文本找不到左边的文本>");
    ASSERT_EQ(sites_.requestTargets(H31bt).size(), 1u);
    EXPECT_NE(sites_.requestTargets(H31bt)[0].find("&hash=%D5%D2"), std::string::npos);
}

TEST_F(AgainstSites, ThunderAddressComesFromTheDownloadForm) {
    EXPECT_EQ(thunderAddress("76520453"), sim::thunderAddressFor(sites_.host(ResourceSea), "76520453"));
    EXPECT_EQ(sites_.requestTargets(ResourceSea), std::vector<std::string>{"/download/"});
    EXPECT_EQ(sites_.requestBodies(ResourceSea), std::vector<std::string>{"id=76520453&access=2"});
    // An answer without the script call.
    EXPECT_EQ(gbkAsUtf8(thunderAddress("")), "thunder://找不到左边的文本");
}

TEST_F(AgainstSites, SameVersionSendsTheCheckIn) {
    config_.announcementUrl = sites_.announcementUrl();
    EXPECT_EQ(runVersionCheck(config_), VersionDecision{});
    EXPECT_EQ(sites_.checkIns(), std::vector<std::string>{"/client?v=130805&c=718364927146&so=0&t="});
}

TEST_F(AgainstSites, NewVersionGivesTheDownloadAddressAndNoCheckIn) {
    sites_.setAnnouncedVersion("4.5");
    config_.announcementUrl = sites_.announcementUrl();
    const VersionDecision decision = runVersionCheck(config_);
    EXPECT_TRUE(decision.newVersion);
    EXPECT_EQ(decision.downloadAddress, sites_.announcedDownloadAddress());
    EXPECT_EQ(sites_.requestTargets(Octopus), std::vector<std::string>{"/announcement.txt"});
    EXPECT_TRUE(sites_.checkIns().empty());
}

TEST_F(AgainstSites, Utf8AnnouncementCountsAsSameVersion) {
    sites_.setAnnouncementBody("沐砂★4.5★http://x/musha.zip★d★e");
    config_.announcementUrl = sites_.announcementUrl();
    EXPECT_FALSE(runVersionCheck(config_).newVersion);
    EXPECT_EQ(sites_.checkIns().size(), 1u);
}

TEST_F(AgainstSites, WithoutAnnouncementAddressOnlyTheCheckInIsSent) {
    ASSERT_TRUE(config_.announcementUrl.empty());
    EXPECT_EQ(runVersionCheck(config_), VersionDecision{});
    EXPECT_EQ(sites_.requestTargets(Octopus), sites_.checkIns());
    EXPECT_EQ(sites_.checkIns().size(), 1u);
}

// The check-in is a setting: turned off, in the settings or by `[app] check_in = false` in the file, the
// start-up reads the announcement and sends nothing else; left on, it sends exactly one check-in.
struct CheckInCase {
    const char* name;
    std::string appLine;        // added to the [app] table of the simulator's configuration file
    bool turnedOffInSettings;   // config.checkIn set to false after reading the file
    std::size_t checkIns;
};

class CheckInSwitch : public ::testing::TestWithParam<CheckInCase> {};

TEST_P(CheckInSwitch, DecidesWhetherTheStartUpChecksIn) {
    const CheckInCase& c = GetParam();
    sim::SiteSimulator sites;
    SiteConfig config = parseSiteConfig(sites.configToml(sites.announcementUrl()) + c.appLine, "sim");
    if (c.turnedOffInSettings) config.checkIn = false;
    EXPECT_EQ(runVersionCheck(config), VersionDecision{});
    EXPECT_EQ(sites.checkIns().size(), c.checkIns);
    std::vector<std::string> expected = {"/announcement.txt"};
    if (c.checkIns == 1) expected.push_back("/client?v=130805&c=718364927146&so=0&t=");
    EXPECT_EQ(sites.requestTargets(Octopus), expected);
    for (sim::Site id : sim::kSites)
        if (id != Octopus) {
            EXPECT_TRUE(sites.requestTargets(id).empty()) << sim::siteName(id);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckInSwitch,
    ::testing::Values(CheckInCase{"OnByDefault", "", false, 1},
                      CheckInCase{"OnInTheFile", "check_in = true\n", false, 1},
                      CheckInCase{"OffInTheFile", "check_in = false\n", false, 0},
                      CheckInCase{"OffInTheSettings", "", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The configured proxy carries every request of the item actions: the portal, standing in for a proxy,
// receives them in absolute form.
TEST_F(AgainstSites, EveryRequestGoesThroughTheProxy) {
    config_.proxy = sites_.portalHost();
    config_.announcementUrl = sites_.announcementUrl();
    preview(Cili, "magnet:?xt=urn:btih:" + std::string(40, 'e'));
    thunderAddress("1");
    runVersionCheck(config_);
    const std::vector<std::string> expected = {
        "http://" + sites_.host(Cili) + "/show-" + std::string(40, 'e') + ".html",
        "http://" + sites_.host(ResourceSea) + "/download/",
        sites_.announcementUrl(),
        "http://" + sites_.host(Octopus) + "/client?v=130805&c=718364927146&so=0&t=",
    };
    EXPECT_EQ(sites_.portalTargets(), expected);
    for (sim::Site id : sim::kSites) EXPECT_TRUE(sites_.requestTargets(id).empty()) << sim::siteName(id);
}

}  // namespace
}  // namespace musha
