// SPDX-License-Identifier: GPL-3.0-or-later
// The thunder address cut out of the download form's answer, and the request that asks for it.
#include "actions/thunder.h"

#include <gtest/gtest.h>

#include "config/site_config.h"
#include "text/encoding.h"

namespace musha {
namespace {

// One row of the cut table. The answer and the expected address are written in UTF-8 here and
// converted to GBK and back around the call, so the cut itself only ever sees GBK bytes.
struct CutCase {
    const char* name;
    std::string answerUtf8;
    std::string expectedUtf8;
};

class ThunderCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(ThunderCut, TakesTheEncodedPartBetweenTheMarkers) {
    EXPECT_EQ(gbkAsUtf8(thunderAddressFromAnswer(utf8ToGbk(GetParam().answerUtf8))), GetParam().expectedUtf8);
}

// The cut starts at the first scheme, matched in any letter case and returned in lower case, and
// stops at the first right marker after it, so a marker earlier in the text is ignored. With no
// scheme the result is the scheme followed by the not-found text. With a scheme but no right
// marker the result is the scheme alone.
INSTANTIATE_TEST_SUITE_P(
    Table, ThunderCut,
    ::testing::Values(
        CutCase{"ScriptCall", "<script>go('thunder://QUFodHRwOi8veC55WlpZ+/=','',location.href);</script>",
                "thunder://QUFodHRwOi8veC55WlpZ+/="},
        CutCase{"FirstSchemeAndFirstRightMarkerAfterIt",
                "','',location.href a('thunder://AB','',location.href) b('thunder://CD','',location.href)",
                "thunder://AB"},
        CutCase{"SchemeInAnyLetterCase", "go('THUNDER://QUFa','',location.href)", "thunder://QUFa"},
        CutCase{"NoScheme", "<html>下载已关闭</html>", "thunder://找不到左边的文本"},
        CutCase{"EmptyAnswer", "", "thunder://找不到左边的文本"},
        CutCase{"NoRightMarker", "go('thunder://QUFa','',document.href)", "thunder://"}),
    [](const auto& info) { return std::string(info.param.name); });

// Missing is judged on the cut's result, so only the scheme-less answers count as missing; a cut
// scheme with nothing after it is still an address.
TEST(ThunderCut, OnlyAnAnswerWithoutTheSchemeCountsAsMissing) {
    EXPECT_TRUE(isMissingThunderAddress(thunderAddressFromAnswer("")));
    EXPECT_TRUE(isMissingThunderAddress(thunderAddressFromAnswer("<html>closed</html>")));
    EXPECT_FALSE(isMissingThunderAddress(thunderAddressFromAnswer("go('thunder://QUFa','',location.href)")));
    EXPECT_FALSE(isMissingThunderAddress(thunderAddressFromAnswer("go('thunder://QUFa")));  // "thunder://": found
}

// The request address is the source's configured host, with the scheme in front and the download
// path after it. The body carries the seed as given and a fixed access value.
TEST(ThunderRequest, PostsTheSeedUnchangedToTheDownloadForm) {
    SiteConfig sites = defaultSiteConfig();
    sites.source("resourcesea").host = "sea.test:8080";
    EXPECT_EQ(thunderRequestAddress(sites.source("resourcesea")), "http://sea.test:8080/download/");
    EXPECT_EQ(thunderRequestBody("12345678"), "id=12345678&access=2");
    EXPECT_EQ(thunderRequestBody(""), "id=&access=2");  // no row selected: sent all the same
}

}  // namespace
}  // namespace musha
