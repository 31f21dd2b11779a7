// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator as a server: what it records, what it answers outside the search forms, and the settable
// behaviours (delay, stall, empty).
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "config/config_file.h"
#include "reference_client.h"
#include "wait_until.h"

namespace musha::sim {
namespace {

using testing::fetchSearchPage;
using testing::fetchTarget;
using testing::readRows;

// Each site's requests are recorded by target, exactly as they arrived and in arrival order. A
// site that was never asked records nothing, so the records are kept per site.
TEST(SimulatorRecordTest, RecordsRawTargetsAndBodiesInOrder) {
    SiteSimulator sites;
    fetchSearchPage(sites, sim::Site::Octopus, "a b", 1);
    fetchSearchPage(sites, sim::Site::Octopus, "中文", 3);
    fetchSearchPage(sites, sim::Site::ResourceSea, "a b", 1);
    // The blank in the first keyword shows as %20 because fetchSearchPage replaces raw blanks
    // before the target goes on the request line.
    EXPECT_EQ(sites.requestTargets(sim::Site::Octopus),
              (std::vector<std::string>{"/ajax/search_next?s=a%20b&p=1",
                                        "/ajax/search_next?s=%E4%B8%AD%E6%96%87&p=3"}));
    // This site is searched by a form post, so its target is the fixed path and the keyword
    // appears only in the recorded body. That body keeps its raw blank, because only the request
    // line gets %20.
    EXPECT_EQ(sites.requestTargets(sim::Site::ResourceSea), std::vector<std::string>{"/gougou/"});
    EXPECT_EQ(sites.requestBodies(sim::Site::ResourceSea), std::vector<std::string>{"q=a b"});
    EXPECT_TRUE(sites.requestTargets(sim::Site::Cili).empty());
}

// A target that is not a search form the site recognises gets a 404 and yields no rows. It is
// still recorded, so a test can see what was sent.
TEST(SimulatorRecordTest, AnswersWhatItIsNotAskedForWith404AndNoHits) {
    SiteSimulator sites;
    const std::string host = sites.host(sim::Site::Lesou);
    const auto answer = fetchTarget(host, "/search.php?wd=a+b&p=1");  // a raw "+" is no escaped keyword
    EXPECT_EQ(answer.status, 404);
    EXPECT_TRUE(readRows(sim::Site::Lesou, host, answer.body).empty());
    EXPECT_EQ(sites.requestTargets(sim::Site::Lesou), std::vector<std::string>{"/search.php?wd=a+b&p=1"});
}

// The portal is a server of its own, apart from Cili's host. Its root page answers 200 with markup
// that still holds no row in Cili's pattern. Its requests are kept in portalTargets, not in any
// site's record.
TEST(SimulatorRecordTest, PortalPageGivesNoCiliHits) {
    SiteSimulator sites;
    const auto answer = fetchTarget(sites.portalHost(), "/");
    EXPECT_EQ(answer.status, 200);
    EXPECT_FALSE(answer.body.empty());
    EXPECT_TRUE(readRows(sim::Site::Cili, sites.host(sim::Site::Cili), answer.body).empty());
    EXPECT_EQ(sites.portalTargets(), std::vector<std::string>{"/"});
}

// The generated TOML is checked as exact text: one `id = "host"` line per site, plus the portal
// line. A change of quoting, spacing or line ending in configToml fails here.
TEST(SimulatorRecordTest, ConfigPointsAtTheSimulator) {
    SiteSimulator sites;
    const std::string toml = sites.configToml();
    for (sim::Site id : sim::kSites) {
        EXPECT_NE(toml.find(std::string(sim::sourceId(id)) + " = \"" + sites.host(id) + "\"\n"), std::string::npos);
    }
    EXPECT_NE(toml.find("cili_page_turn_placeholder = \"" + sites.portalHost() + "\"\n"), std::string::npos);
}

// The configuration of the walk-through: a folder of one's own definitions, one of them at the seventh site.
TEST(SimulatorRecordTest, ConfigNamesAFolderOfDefinitionsAndTheSeventhSite) {
    // Called with options, configToml returns an optional. The extra site id is served at
    // addedSiteHost, while the built-in ids keep their own hosts.
    SiteSimulator sites;
    const std::string folder = std::string(MUSHA_SOURCE_DIR) + "/tests/fixtures/sources/added";
    const auto toml = sites.configToml({.sourcesDir = folder, .addedSiteIds = {"tabula"}});
    ASSERT_TRUE(toml);
    const SiteConfig config = parseSiteConfig(*toml, "sites.toml");
    EXPECT_EQ(config.sourcesDir, folder);
    EXPECT_EQ(config.source("tabula").host, sites.addedSiteHost());
    EXPECT_EQ(config.source("lesou").host, sites.host(Site::Lesou));
    // A folder path holding a double quote or a line break yields no configuration rather than
    // TOML with a broken string.
    EXPECT_FALSE(sites.configToml({.sourcesDir = "/tmp/a\"b"}));
    EXPECT_FALSE(sites.configToml({.sourcesDir = "/tmp/a\nb"}));
}

// An empty answer is a 200 with zero body bytes, not an error status, so a reader must treat an
// empty 200 as no hits.
TEST(SimulatorBehaviourTest, EmptyAnswersOkWithNoBody) {
    SiteSimulator sites;
    sites.setBehaviour(sim::Site::H31bt, {.empty = true});
    const auto answer = fetchSearchPage(sites, sim::Site::H31bt, "abc", 1);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "");
}

// The answer is held back by at least the 300 ms delay and then sent in full. That full body is
// why its rows equal expectedHits for 4 hits on page 1.
TEST(SimulatorBehaviourTest, DelayHoldsTheAnswerBackThenSendsItWhole) {
    SiteSimulator sites;
    const auto delay = std::chrono::milliseconds(300);
    sites.setBehaviour(sim::Site::BtFactory, {.hits = 4, .delay = delay});
    const auto start = std::chrono::steady_clock::now();
    const auto answer = fetchSearchPage(sites, sim::Site::BtFactory, "abc", 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, delay);
    EXPECT_EQ(readRows(sim::Site::BtFactory, sites.host(sim::Site::BtFactory), answer.body),
              SiteSimulator::expectedHits(sim::Site::BtFactory, "abc", 1, 4));
}

// A stalled answer sends its status line and headers, then nothing; the simulator still stops while the
// request is open, and the client sees the connection end without a body byte.
TEST(SimulatorBehaviourTest, StallSendsHeadersOnlyAndDoesNotHoldUpTheDestructor) {
    // The simulator is held in a unique_ptr so that it can be destroyed while the request thread
    // is still inside its stalled read.
    auto sites = std::make_unique<SiteSimulator>();
    sites->setBehaviour(sim::Site::Cili, {.stall = true});
    const std::string host = sites->host(sim::Site::Cili);

    // The promise is set from the headers callback. The main thread therefore waits until the
    // status line has arrived, which means the stall has begun before the simulator is reset.
    std::promise<int> headers;
    std::atomic<std::size_t> bodyBytes{0};
    std::thread request([&] {
        httplib::Client client("http://" + host);
        // With a 60 s read timeout, the thread ends because the simulator closes the connection,
        // not because the client gives up.
        client.set_read_timeout(std::chrono::seconds(60));
        client.Get(
            "/search.php?act=result&keyword=abc",
            [&](const httplib::Response& response) {
                headers.set_value(response.status);
                return true;
            },
            [&](const char*, std::size_t length) {
                // The content receiver counts every body byte. It must still read zero after the
                // join, since a stall sends no body.
                bodyBytes += length;
                return true;
            });
    });
    EXPECT_EQ(headers.get_future().get(), 200);
    EXPECT_EQ(sites->requestTargets(sim::Site::Cili).size(), 1u);
    sites.reset();  // must return with the stalled request still open
    request.join();
    EXPECT_EQ(bodyBytes, 0u);
}

// An hour's delay, with the fetch run through std::async so that it can be waited on with a bound
// after the simulator is gone.
TEST(SimulatorBehaviourTest, DelayedRequestDoesNotHoldUpTheDestructor) {
    auto sites = std::make_unique<SiteSimulator>();
    sites->setBehaviour(sim::Site::Octopus, {.delay = std::chrono::hours(1)});
    const std::string host = sites->host(sim::Site::Octopus);
    auto answer = std::async(std::launch::async, [host] { return fetchTarget(host, "/ajax/search_next?s=abc&p=1"); });
    // The reset has to happen while the request is held in its delay. Waiting for the record
    // ensures the request has arrived first.
    EXPECT_TRUE(musha::testing::waitUntil([&] { return sites->requestTargets(sim::Site::Octopus).size() == 1; }));
    sites.reset();  // must return with the request still waiting out its hour
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // A fetch that fails comes back as an empty Fetched, so either way the body gives no rows.
    EXPECT_TRUE(readRows(sim::Site::Octopus, host, answer.get().body).empty());
}

// A silent site keeps every connection without an answer and lets it go when the client does; set back,
// its port answers in full.
TEST(SimulatorBehaviourTest, SilentSiteAnswersNothingUntilSetBack) {
    SiteSimulator sites;
    sites.setBehaviour(sim::Site::Lesou, {.hits = 3, .hostility = Hostility::Silent});
    const std::string host = sites.host(sim::Site::Lesou);
    httplib::Client client("http://" + host);
    // A 300 ms read timeout makes the client give up quickly against the silent site. The request
    // is still recorded.
    client.set_read_timeout(std::chrono::milliseconds(300));
    EXPECT_FALSE(client.Get("/search.php?wd=abc&p=1"));  // the client gives up: nothing came
    EXPECT_EQ(sites.requestTargets(sim::Site::Lesou), std::vector<std::string>{"/search.php?wd=abc&p=1"});

    // Setting the behaviour again without hostility makes the same port answer in full, with the 3
    // hits asked for.
    sites.setBehaviour(sim::Site::Lesou, {.hits = 3});
    const auto answer = fetchTarget(host, "/search.php?wd=abc&p=1");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(readRows(sim::Site::Lesou, host, answer.body), SiteSimulator::expectedHits(sim::Site::Lesou, "abc", 1, 3));
}

// Sites that were never set keep the default of 20 hits. Setting one site leaves the others as
// they were.
TEST(SimulatorBehaviourTest, BehaviourAppliesPerSite) {
    SiteSimulator sites;
    sites.setBehaviour(sim::Site::Lesou, {.hits = 2});
    EXPECT_EQ(sites.behaviour(sim::Site::Lesou).hits, 2);
    EXPECT_EQ(sites.behaviour(sim::Site::H31bt).hits, 20);
    const auto lesou = fetchSearchPage(sites, sim::Site::Lesou, "abc", 1);
    const auto h31bt = fetchSearchPage(sites, sim::Site::H31bt, "abc", 1);
    EXPECT_EQ(readRows(sim::Site::Lesou, sites.host(sim::Site::Lesou), lesou.body).size(), 2u);
    EXPECT_EQ(readRows(sim::Site::H31bt, sites.host(sim::Site::H31bt), h31bt.body).size(), 20u);
}

}  // namespace
}  // namespace musha::sim
