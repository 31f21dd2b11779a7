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
    web.fetchBytes("http://" + config.host(id) + search);
    return sim::SiteSimulator::expectedHits(id, "abc", 1, 20).front();
}

class PreviewOfListedHit : public AgainstSites, public ::testing::WithParamInterface<sim::Site> {};

TEST_P(PreviewOfListedHit, ShowsThatHitsDetails) {
    const sim::Site id = GetParam();
    const sim::SimHit hit = listedHit(config_, id);
    const std::string html = gbkAsUtf8(makePreview(id, utf8ToGbk(hit.link), config_).html);
    EXPECT_EQ(html.find("找不到左边的文本"), std::string::npos) << html;
    EXPECT_NE(html.find(hit.hash), std::string::npos) << html;
    // The detail page shows the title as the site knows it; the list may show it cleaned.
    EXPECT_NE(html.find("abc"), std::string::npos) << html;
    EXPECT_EQ(html.find("src=\"/"), std::string::npos) << html;  // no site-relative picture left
    EXPECT_EQ(sites_.requestTargets(id).size(), 2u);             // the search and the detail page
}

INSTANTIATE_TEST_SUITE_P(Sources, PreviewOfListedHit, ::testing::Values(Octopus, H31bt, Cili, Lesou, BtFactory),
                         [](const auto& info) { return std::string(sourceIdName(info.param)); });

TEST_F(AgainstSites, PreviewPicturesPointAtTheSites) {
    const std::string octopus = gbkAsUtf8(makePreview(Octopus, "magnet:?xt=urn:btih:" + std::string(40, 'a'), config_).html);
    EXPECT_NE(octopus.find("src=\"http://" + sites_.host(Octopus) + "/preview?_id="), std::string::npos) << octopus;
    const std::string h31bt =
        gbkAsUtf8(makePreview(H31bt, "magnet:?xt=urn:btih:" + std::string(40, 'b') + "&dn=x", config_).html);
    EXPECT_NE(h31bt.find("<img src=\"http://" + sites_.host(H31bt) + "/Handler/"), std::string::npos) << h31bt;
    const std::string lesou = gbkAsUtf8(makePreview(Lesou, "magnet:?xt=urn:btih:" + std::string(40, 'c'), config_).html);
    for (const char* word : {"备用云点播", "磁力下载", "电驴下载", "云点播"})
        EXPECT_EQ(lesou.find(word), std::string::npos) << word;
    const std::string btFactory =
        gbkAsUtf8(makePreview(BtFactory, "magnet:?xt=urn:btih:" + std::string(40, 'd'), config_).html);
    EXPECT_EQ(btFactory.find(siteDomain(sites_.host(BtFactory))), std::string::npos) << btFactory;
    EXPECT_NE(btFactory.find("<br /><th>File Name"), std::string::npos) << btFactory;
}

TEST_F(AgainstSites, PreviewOfAnUnknownPageShowsTheMissingMarker) {
    EXPECT_EQ(gbkAsUtf8(makePreview(Lesou, "magnet:?xt=urn:btih:not-a-hash", config_).html), "找不到左边的文本");
    // An H31bt address without "btih:" is still fetched, with the marker text as its hash.
    EXPECT_EQ(gbkAsUtf8(makePreview(H31bt, "http://x/Show/1.html", config_).html), "找不到左边的文本找不到左边的文本>");
    ASSERT_EQ(sites_.requestTargets(H31bt).size(), 1u);
    EXPECT_NE(sites_.requestTargets(H31bt)[0].find("&hash=%D5%D2"), std::string::npos);
}

TEST_F(AgainstSites, ThunderAddressComesFromTheDownloadForm) {
    EXPECT_EQ(fetchThunderAddress("76520453", config_), sim::thunderAddressFor(sites_.host(ResourceSea), "76520453"));
    EXPECT_EQ(sites_.requestTargets(ResourceSea), std::vector<std::string>{"/download/"});
    EXPECT_EQ(sites_.requestBodies(ResourceSea), std::vector<std::string>{"id=76520453&access=2"});
    // An answer without the script call.
    EXPECT_EQ(gbkAsUtf8(fetchThunderAddress("", config_)), "thunder://找不到左边的文本");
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

// The configured proxy carries every request of the item actions: the portal, standing in for a proxy,
// receives them in absolute form.
TEST_F(AgainstSites, EveryRequestGoesThroughTheProxy) {
    config_.proxy = sites_.portalHost();
    config_.announcementUrl = sites_.announcementUrl();
    makePreview(Cili, "magnet:?xt=urn:btih:" + std::string(40, 'e'), config_);
    fetchThunderAddress("1", config_);
    runVersionCheck(config_);
    const std::vector<std::string> expected = {
        "http://" + sites_.host(Cili) + "/show-" + std::string(40, 'e') + ".html",
        "http://" + sites_.host(ResourceSea) + "/download/",
        sites_.announcementUrl(),
        "http://" + sites_.host(Octopus) + "/client?v=130805&c=718364927146&so=0&t=",
    };
    EXPECT_EQ(sites_.portalTargets(), expected);
    for (sim::Site id : sim::kSites) EXPECT_TRUE(sites_.requestTargets(id).empty()) << sourceIdName(id);
}

}  // namespace
}  // namespace musha
