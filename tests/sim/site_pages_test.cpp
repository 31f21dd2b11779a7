// SPDX-License-Identifier: GPL-3.0-or-later
// Every simulated site, fetched over real HTTP and read as a correct client reads it: the pattern finds one
// match per hit (no decoy), and titles, sizes, hashes and links are exactly the expected hits.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>

#include "reference_client.h"

namespace musha::sim {
namespace {

using testing::fetchSearchPage;
using testing::readRows;

// Keywords that exercise the escaping, the highlighting and every clean-up step.
const char* const kKeywords[] = {
    "abc",
    "中文",
    "a b",             // a blank: %20 on the request line, raw in the form body
    "资源 [x]",        // removed by the Octopus clean-up, "[" turned into "." by H31bt's
    "C&A <\"q\">",     // HTML entities in the page, escaped quotes in the Octopus answer
    "Show.php?m=",     // rewritten to "-" by Lesou's clean-up wherever it stands
    "café",            // below U+00FF: stays a six-character escape in the Octopus answer
    "a\tb",            // control character: a blank in the site's titles
    "",
};

class SitePagesTest : public ::testing::TestWithParam<std::tuple<sim::Site, const char*>> {
protected:
    // One simulator for the whole table.
    static void SetUpTestSuite() { sites_ = std::make_unique<SiteSimulator>(); }
    static void TearDownTestSuite() { sites_.reset(); }
    static inline std::unique_ptr<SiteSimulator> sites_;
};

TEST_P(SitePagesTest, CorrectClientReadsExactlyTheExpectedHits) {
    const auto [id, keyword] = GetParam();
    // Cili and ResourceSea have no page field: they always answer their first page.
    const bool paged = id != sim::Site::Cili && id != sim::Site::ResourceSea;
    for (int page : {1, 2}) {
        if (page == 2 && !paged) break;
        const testing::Fetched answer = fetchSearchPage(*sites_, id, keyword, page);
        ASSERT_EQ(answer.status, 200);
        const auto rows = readRows(id, sites_->host(id), answer.body);
        EXPECT_EQ(rows, SiteSimulator::expectedHits(id, keyword, page, 20)) << "page " << page;
        EXPECT_EQ(rows.size(), 20u);
    }
}

std::string caseName(const ::testing::TestParamInfo<SitePagesTest::ParamType>& info) {
    const auto [id, keyword] = info.param;
    const auto at = std::find_if(std::begin(kKeywords), std::end(kKeywords),
                                 [&](const char* k) { return std::string_view(k) == keyword; });
    return std::string(sim::siteName(id)) + "_keyword" + std::to_string(at - std::begin(kKeywords));
}

INSTANTIATE_TEST_SUITE_P(AllSources, SitePagesTest,
                         ::testing::Combine(::testing::ValuesIn(sim::kSites), ::testing::ValuesIn(kKeywords)),
                         caseName);

class HitCountTest : public ::testing::TestWithParam<sim::Site> {};

TEST_P(HitCountTest, PagesHoldTheSetNumberOfHits) {
    const sim::Site id = GetParam();
    SiteSimulator sites;
    for (int hits : {0, 1, 3, 250}) {
        sites.setBehaviour(id, {.hits = hits});
        const auto answer = fetchSearchPage(sites, id, "中文", 1);
        ASSERT_EQ(answer.status, 200);
        EXPECT_EQ(readRows(id, sites.host(id), answer.body), SiteSimulator::expectedHits(id, "中文", 1, hits))
            << hits << " hits";
    }
}

INSTANTIATE_TEST_SUITE_P(AllSources, HitCountTest, ::testing::ValuesIn(sim::kSites),
                         [](const auto& info) { return std::string(sim::siteName(info.param)); });

TEST(ExpectedHitsTest, PagesHoldDifferentHitsAndRepeatThemselves) {
    const auto first = SiteSimulator::expectedHits(sim::Site::Octopus, "abc", 1, 5);
    EXPECT_EQ(first, SiteSimulator::expectedHits(sim::Site::Octopus, "abc", 1, 5));
    const auto second = SiteSimulator::expectedHits(sim::Site::Octopus, "abc", 2, 5);
    for (const SimHit& hit : second) {
        for (const SimHit& earlier : first) EXPECT_NE(hit.hash, earlier.hash);
    }
}

}  // namespace
}  // namespace musha::sim
