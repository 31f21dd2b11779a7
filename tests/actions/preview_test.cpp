// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's addresses and fragments, from small detail pages that show each cut and cleaning step.
#include "actions/preview.h"

#include <gtest/gtest.h>

#include "../text/gbk_literal.h"

#include "config/site_config.h"
#include "sim/site_id.h"
#include "sources/source_catalog.h"
#include "text/encoding.h"
#include "text/text_helpers.h"

namespace musha {
namespace {

using testing::gbk;

SiteConfig testSites() {
    SiteConfig c;
    c.source("octopus").host = "oct.test";
    c.source("h31bt").host = "h31.test:81";
    c.source("cili").host = "cili.test";
    c.source("lesou").host = "lesou.test";
    c.source("btfactory").host = "www.btf.example:8080";
    c.source("resourcesea").host = "sea.test";
    return c;
}

// The id of the source whose rows carry `gbkName`; nullopt for none.
std::optional<std::string> sourceNamed(std::string_view gbkName) {
    const SiteConfig config = defaultSiteConfig();
    const Source* source = config.sourceNamed(gbkName);
    if (source == nullptr) return std::nullopt;
    return source->id();
}

TEST(SourceNamed, KnowsTheSixGbkNamesExactly) {
    for (sim::Site id : sim::kSites) EXPECT_EQ(sourceNamed(sim::displayName(id)), sim::sourceId(id));
    EXPECT_EQ(sourceNamed(gbk("资源海")), "resourcesea");
    EXPECT_EQ(sourceNamed(""), std::nullopt);             // no row selected
    EXPECT_EQ(sourceNamed("章鱼"), std::nullopt);          // UTF-8, not GBK
    EXPECT_EQ(sourceNamed("H31bt"), std::nullopt);
    EXPECT_EQ(sourceNamed(gbk("乐搜 ")), std::nullopt);
}

struct AddressCase {
    const char* name;
    const char* source;  // its id
    std::string rowAddressUtf8;
    std::optional<std::string> expectedUtf8;
};

class DetailAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(DetailAddresses, AreBuiltFromTheRowsAddress) {
    const AddressCase& c = GetParam();
    const auto address = detailAddress(testSites().source(c.source), gbk(c.rowAddressUtf8));
    if (!c.expectedUtf8) {
        EXPECT_EQ(address, std::nullopt);
    } else {
        ASSERT_TRUE(address.has_value());
        EXPECT_EQ(gbkAsUtf8(*address), *c.expectedUtf8);
    }
}

const std::string kH31btPath = "http://h31.test:81/btshow.aspx?id=1&typeid=1011&tableid=31&hash=";

INSTANTIATE_TEST_SUITE_P(
    Table, DetailAddresses,
    ::testing::Values(
        AddressCase{"Octopus", "octopus", "magnet:?xt=urn:btih:ab12", "http://oct.test/ajax/detail?_id=ab12&target=new"},
        AddressCase{"Cili", "cili", "magnet:?xt=urn:btih:ab12", "http://cili.test/show-ab12.html"},
        AddressCase{"Lesou", "lesou", "magnet:?xt=urn:btih:ab12", "http://lesou.test/Show.php?m=ab12"},
        AddressCase{"BtFactory", "btfactory", "magnet:?xt=urn:btih:ab12",
                    "http://www.btf.example:8080/magnet/detail/hash/ab12"},
        // Piece 2 ends at the next "btih:"; the split is exact, so "BTIH:" is no delimiter.
        AddressCase{"IdentifierEndsAtNextDelimiter", "lesou", "btih:ab btih:cd", "http://lesou.test/Show.php?m=ab "},
        AddressCase{"DelimiterIsCaseExact", "lesou", "magnet:?xt=urn:BTIH:ab12", std::nullopt},
        AddressCase{"EmptyPieceBeforeDelimiterCounts", "cili", "btih:btih:x", "http://cili.test/show-.html"},
        AddressCase{"NoDelimiter", "octopus", "12345678", std::nullopt},
        AddressCase{"NothingAfterDelimiter", "btfactory", "magnet:?xt=urn:btih:", std::nullopt},
        AddressCase{"EmptyAddress", "cili", "", std::nullopt},
        AddressCase{"ResourceSeaHasNone", "resourcesea", "magnet:?xt=urn:btih:ab12", std::nullopt},
        AddressCase{"H31btHashBetweenBtihAndAmpersand", "h31bt", "magnet:?xt=urn:btih:ab12&dn=x%20y&tr=z",
                    kH31btPath + "ab12&l=0&name=musha"},
        AddressCase{"H31btMarkerInAnyCase", "h31bt", "magnet:?xt=urn:BTIH:ab12&dn=x", kH31btPath + "ab12&l=0&name=musha"},
        AddressCase{"H31btWithoutBtih", "h31bt", "http://h31.test/Show/ab12.html",
                    kH31btPath + "找不到左边的文本&l=0&name=musha"},
        AddressCase{"H31btWithoutAmpersand", "h31bt", "magnet:?xt=urn:btih:ab12", kH31btPath + "&l=0&name=musha"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SiteDomain, IsTheHostNameWithoutItsFirstLabelAndPort) {
    EXPECT_EQ(siteDomain("www.btf.example:8080"), "btf.example");
    EXPECT_EQ(siteDomain("btfactory.musha.invalid"), "musha.invalid");
    EXPECT_EQ(siteDomain("127.0.0.1:4711"), "0.0.1");
    EXPECT_EQ(siteDomain("localhost:4711"), "");
}

struct FragmentCase {
    const char* name;
    const char* source;  // its id
    std::string pageUtf8;
    std::string expectedUtf8;
    bool foundNothing = false;  // the page holds none of the markers: previewFoundNothing
};

class PreviewFragments : public ::testing::TestWithParam<FragmentCase> {};

TEST_P(PreviewFragments, AreCutAndCleanedAsTheSourceDoes) {
    const FragmentCase& c = GetParam();
    const SiteConfig sites = testSites();
    const Source& source = sites.source(c.source);
    const Text html = buildPreview(source, gbk(c.pageUtf8)).html;
    EXPECT_EQ(gbkAsUtf8(html), c.expectedUtf8);
    EXPECT_EQ(previewFoundNothing(source, html), c.foundNothing);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PreviewFragments,
    ::testing::Values(
        // The four link words go, the longer "备用云点播" whole; the left marker in any case.
        FragmentCase{"Lesou", "lesou",
                     "<p>磁力下载</p><div class=\"ZIYUAN\">A备用云点播|磁力下载|电驴下载|云点播|云点播x云|"
                     "点播</div><!-- duoshuo -->云点播",
                     "A||||x云|点播</div>"},
        FragmentCase{"LesouWithoutRightMarker", "lesou", "<div class=\"ziyuan\">A 云点播", ""},
        // Files cut before the picture addresses change; the picture closed by ">".
        FragmentCase{"H31bt", "h31bt",
                     "<link href=\"/Handler/a.css\"><tr><td><b>musha</b></td></tr><tr><td>a.mkv</td></tr>\n"
                     "<tr class=\"rightTITLE\"><td>x</td></tr>\n<div id=\"img_hide_show\"><img src=\"/Handler/t.ashx?h=1\" "
                     "width=\"480\"></div>",
                     "</tr><tr><td>a.mkv</td></tr>\n<img src=\"http://h31.test:81/Handler/t.ashx?h=1\">"},
        FragmentCase{"Cili", "cili", "<p>文件总大小：1.2 GB</p><li>a.mkv</li><a>关闭详细文件列表</a><p>文件总大小</p>",
                     "文件总大小：1.2 GB</p><li>a.mkv</li><a>"},
        // The domain goes from the whole page; a break after every cell of the details and before every
        // file cell; the file list starts at the first "File Name".
        FragmentCase{"BtFactory", "btfactory",
                     "<title>x - www.btf.example</title><table class=\"table detail\"><tr><th>Name:</th><td>a</td></tr>"
                     "<tr><th>Source:</th><td>www.btf.example</td></tr><tr><th>Link:</th><td>m</td></tr></table>"
                     "<table><tr><th>File Name</th></tr><tr><td><i class=\"f\"></i>a</td></tr>"
                     "<tr><td><i class=\"f\"></i>b</td><td>1 KB</td></tr></table>"
                     "<div style=\"margin:0px auto 30px auto;width:728px;height:90px\">btf.example</div>",
                     "<tr><th>Name:</th><td>a</td><br /></tr><tr><th>Source:</th><td>www.</td><br /></tr><tr><th>"
                     "<br /><th>File Name</th></tr><tr><br /><td><i class=\"f\"></i>a</td></tr>"
                     "<tr><br /><td><i class=\"f\"></i>b</td><td>1 KB</td></tr></table>"},
        FragmentCase{"Octopus", "octopus",
                     "<img src=\"/preview?_id=0\"><a title=\"举报\" class=\"btn btn-orange\" "
                     "href=\"javascript:void(0);\"></a><img src=\"/preview?_id=ab&n=1\"><img "
                     "src=\"/preview?_id=ab&n=2\"><div id=\"message_playmas\">",
                     "</a><img src=\"http://oct.test/preview?_id=ab&n=1\"><img "
                     "src=\"http://oct.test/preview?_id=ab&n=2\"><div id=\""},
        FragmentCase{"ResourceSeaHasNoPreview", "resourcesea", "<div class=\"ziyuan\">a<!-- Duoshuo", ""}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    WithoutLeftMarker, PreviewFragments,
    ::testing::Values(FragmentCase{"Lesou", "lesou", "<html>no detail</html>", "找不到左边的文本", true},
                      FragmentCase{"H31bt", "h31bt", "<html>no detail</html>", "找不到左边的文本找不到左边的文本>", true},
                      FragmentCase{"Cili", "cili", "", "文件总大小找不到左边的文本", true},
                      FragmentCase{"BtFactory", "btfactory", "",
                                   "找不到左边的文本<br /><th>File Name找不到左边的文本", true},
                      FragmentCase{"Octopus", "octopus", "<html>no detail</html>", "找不到左边的文本", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MakePreview, WithoutIdentifierShowsTheMessageAndFetchesNothing) {
    // The hosts do not resolve: a fetch would end in "找不到左边的文本", not in the message.
    const SiteConfig sites = defaultSiteConfig();
    EXPECT_EQ(makePreview(sites.source("lesou"), "magnet:?xt=urn:btih:", sites.proxyOrNone()).html, kNoPreviewIdentifier);
    EXPECT_EQ(makePreview(sites.source("octopus"), "", sites.proxyOrNone()).html, kNoPreviewIdentifier);
    EXPECT_EQ(makePreview(sites.source("resourcesea"), "12345678", sites.proxyOrNone()).html, kNoPreviewForSource);
    EXPECT_EQ(gbkAsUtf8(kNoPreviewIdentifier), "这个结果没有可预览的标识");
}

// Steps that make a value grow: the values the steps hold together may not pass 16 MiB plus twice the
// detail page. The step that would pass it fails the preview with one line naming it, before it builds
// its value (a replace over a page is counted first, so even one step cannot explode).
struct GrowthCase {
    const char* name;
    std::size_t pageBytes;           // the detail page: this many "a"
    std::vector<PreviewStep> steps;  // Lesou's recipe with these steps instead of its own
    std::string expectedFailure;     // "" when the preview is built
    std::size_t expectedBytes = 0;   // of the fragment, when built
};

void PrintTo(const GrowthCase& c, std::ostream* os) { *os << c.name; }

PreviewStep textStep(std::string text, std::string as = "out") {
    PreviewStep step;
    step.kind = PreviewStep::Kind::Text;
    step.text = std::move(text);
    step.as = std::move(as);
    return step;
}

PreviewStep replaceStep(std::string input, std::string word, std::string by) {
    PreviewStep step;
    step.kind = PreviewStep::Kind::Replace;
    step.input = std::move(input);
    step.first = std::move(word);
    step.second = std::move(by);
    return step;
}

std::vector<PreviewStep> doublingSteps(int count) {
    std::vector<PreviewStep> steps = {textStep("0123456789abcdef")};  // 16 bytes
    for (int i = 0; i < count; ++i) steps.push_back(textStep("{out}{out}"));
    return steps;
}

std::vector<PreviewStep> copiesOfThePage(int count) {
    std::vector<PreviewStep> steps;
    for (int i = 0; i < count; ++i) steps.push_back(textStep("{page}", "copy" + std::to_string(i)));
    steps.push_back(textStep("{copy0}"));
    return steps;
}

std::string grewPast(int step) {
    return "preview.step[" + std::to_string(step) + "]: the values would grow past 16 MiB plus twice the detail page";
}

constexpr std::size_t kMiB = std::size_t{1} << 20;

class PreviewGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(PreviewGrowth, StopsAtTheCeilingWithOneLineNamingTheStep) {
    const GrowthCase& c = GetParam();
    SourceDefinition lesou = *testSites().source("lesou").definition;
    lesou.preview.steps = c.steps;
    SiteConfig sites = testSites();
    sites.sources = withUserDefinitions(std::move(sites.sources), {lesou});

    const Preview preview = buildPreview(sites.source("lesou"), std::string(c.pageBytes, 'a'));
    EXPECT_EQ(preview.failure, c.expectedFailure);
    EXPECT_EQ(preview.html.size(), c.expectedBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PreviewGrowth,
    ::testing::Values(
        // 16 bytes doubled 20 times is 16 MiB, within; the 21st doubling (step 21) would pass it.
        GrowthCase{"DoublingTextStepsWithin", 0, doublingSteps(20), "", 16 * kMiB},
        GrowthCase{"DoublingTextSteps", 0, doublingSteps(40), grewPast(21)},
        // The ceiling grows with the page: 4 MiB of page lets 24 MiB be held, one more doubling passes it.
        GrowthCase{"DoublingOverALargePage", 4 * kMiB, [] {
                       auto steps = doublingSteps(40);
                       steps[0] = textStep("{page}");
                       return steps;
                   }(), grewPast(3)},
        // One replace over a page of 1 MiB that would write 64 MiB: refused before anything is built.
        GrowthCase{"AReplaceThatExplodes", kMiB, {replaceStep("page", "a", std::string(64, 'b'))}, grewPast(0)},
        GrowthCase{"AReplaceThatGrowsWithin", kMiB, {replaceStep("page", "a", "bb")}, "", 2 * kMiB},
        // A word longer than its replacement, or no word at all, never grows.
        GrowthCase{"AReplaceThatShrinks", kMiB, {replaceStep("page", "aa", "b")}, "", kMiB / 2},
        // The values count together: six copies of a 4 MiB page fill the 24 MiB, the seventh is refused...
        GrowthCase{"ManyValuesTogether", 4 * kMiB, copiesOfThePage(8), grewPast(6)},
        GrowthCase{"ManyValuesWithin", 4 * kMiB, copiesOfThePage(5), "", 4 * kMiB},
        // ...while a value written again replaces what it held.
        GrowthCase{"OneValueWrittenAgain", 4 * kMiB, std::vector<PreviewStep>(40, textStep("{page}")), "", 4 * kMiB}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha
