// SPDX-License-Identifier: GPL-3.0-or-later
// Which item request a simulated site recognises: exactly the forms the client sends, nothing near them.
#include "sim/item_request.h"

#include <gtest/gtest.h>

#include "sim/item_pages.h"

namespace musha::sim {
namespace {

using enum sim::Site;

// Forty lowercase hexadecimal characters. The uppercase twin below is expected to parse to this
// same lowercase hash.
const std::string kHash = "0123456789abcdef0123456789abcdef01234567";
const std::string kUpperHash = "0123456789ABCDEF0123456789ABCDEF01234567";

// One row of the table: a name that becomes the test's suffix, the site, method and target, and
// the expected parse. An empty optional means the request is not recognised.
struct DetailCase {
    const char* name;
    sim::Site id;
    std::string method;
    std::string target;
    std::optional<DetailQuery> expected;
};

class DetailRequests : public ::testing::TestWithParam<DetailCase> {};

// The parsed query is compared whole, so both the hash and the name must match.
TEST_P(DetailRequests, AreRecognisedInTheirExactForm) {
    const DetailCase& c = GetParam();
    EXPECT_EQ(parseDetailRequest(c.id, c.method, c.target), c.expected);
}

// Each site's own form is accepted. The near misses are refused: a 39-character hash, another
// site's path, a POST, an H31bt request with an empty name, an escaped non-hex value in place of
// the hash, and any detail request to ResourceSea.
INSTANTIATE_TEST_SUITE_P(
    Table, DetailRequests,
    ::testing::Values(
        DetailCase{"Octopus", Octopus, "GET", "/ajax/detail?_id=" + kHash + "&target=new", DetailQuery{kHash, ""}},
        DetailCase{"H31bt", H31bt, "GET", "/btshow.aspx?id=1&typeid=1011&tableid=31&hash=" + kHash + "&l=0&name=musha",
                   DetailQuery{kHash, "musha"}},
        DetailCase{"Cili", Cili, "GET", "/show-" + kHash + ".html", DetailQuery{kHash, ""}},
        DetailCase{"Lesou", Lesou, "GET", "/Show.php?m=" + kHash, DetailQuery{kHash, ""}},
        DetailCase{"BtFactory", BtFactory, "GET", "/magnet/detail/hash/" + kHash, DetailQuery{kHash, ""}},
        DetailCase{"UpperCaseHash", Lesou, "GET", "/Show.php?m=" + kUpperHash, DetailQuery{kHash, ""}},
        DetailCase{"ShortHash", Lesou, "GET", "/Show.php?m=" + kHash.substr(1), std::nullopt},
        DetailCase{"OtherSitesPath", Cili, "GET", "/Show.php?m=" + kHash, std::nullopt},
        DetailCase{"Post", Lesou, "POST", "/Show.php?m=" + kHash, std::nullopt},
        DetailCase{"H31btWithoutName", H31bt, "GET",
                   "/btshow.aspx?id=1&typeid=1011&tableid=31&hash=" + kHash + "&l=0&name=", std::nullopt},
        DetailCase{"H31btMarkerAsHash", H31bt, "GET",
                   "/btshow.aspx?id=1&typeid=1011&tableid=31&hash=%D5%D2&l=0&name=musha", std::nullopt},
        DetailCase{"ResourceSea", ResourceSea, "GET", "/Show.php?m=" + kHash, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Only a POST to "/download/", with the trailing slash, is recognised. Its body must hold a
// non-empty decimal id and access=2, and the id comes back as a string.
TEST(DownloadRequest, IsTheFormPostWithADecimalSeed) {
    EXPECT_EQ(parseDownloadRequest("POST", "/download/", "id=12345678&access=2"), "12345678");
    EXPECT_EQ(parseDownloadRequest("POST", "/download/", "id=&access=2"), std::nullopt);
    EXPECT_EQ(parseDownloadRequest("POST", "/download/", "id=12a&access=2"), std::nullopt);
    EXPECT_EQ(parseDownloadRequest("POST", "/download/", "id=1&access=1"), std::nullopt);
    EXPECT_EQ(parseDownloadRequest("GET", "/download/", "id=1&access=2"), std::nullopt);
    EXPECT_EQ(parseDownloadRequest("POST", "/download", "id=1&access=2"), std::nullopt);
}

TEST(ThunderAddress, IsTheBase64OfTheWrappedFileAddress) {
    // "AAhttp://h:1/down/7.torrentZZ"
    EXPECT_EQ(thunderAddressFor("h:1", "7"), "thunder://QUFodHRwOi8vaDoxL2Rvd24vNy50b3JyZW50Wlo=");
    // The rendered answer must carry the thunder address quoted as the first argument, followed by
    // an empty string and location.href.
    EXPECT_NE(renderThunderAnswer("h:1", "7").find("'" + thunderAddressFor("h:1", "7") + "','',location.href"),
              std::string::npos);
}

}  // namespace
}  // namespace musha::sim
