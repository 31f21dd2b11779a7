// SPDX-License-Identifier: GPL-3.0-or-later
// Each source's decoding, clean-up and pattern over a small page as its site writes it, with decoys that
// must not match.
#include "sources/pattern_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "config/site_config.h"
#include "sources/builtin_sources.h"
#include "sources/definition_reader.h"
#include "sources/row_cells.h"
#include "sources/source_reader.h"
#include "sources/source_pipeline.h"
#include "text/encoding.h"

namespace musha {
namespace {

// One case per built-in definition pairs a page as its site writes it with the groups each real
// hit must yield. Every other anchor in the page is a decoy that must give no match.
struct AdapterCase {
    const char* name;
    const char* id;  // the built-in definition
    std::string host;
    std::string pageUtf8;                          // as fetched
    std::vector<std::vector<std::string>> groups;  // expected groups per match, UTF-8
};

class AdapterFixture : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(AdapterFixture, CleansAndMatchesOnlyTheHits) {
    const AdapterCase& c = GetParam();
    // processSourcePage returns the cleaned page and its matches. If the count is wrong, the
    // cleaned page is printed through gbkAsUtf8 so the failure shows what the pattern saw.
    const PageMatches result = processSourcePage(*builtinDefinition(c.id), c.pageUtf8, c.host);
    ASSERT_EQ(result.matches.count(), static_cast<int>(c.groups.size())) << gbkAsUtf8(result.page);
    // Matches and groups are numbered from 1. Each group goes through gbkAsUtf8 before it is
    // compared with the UTF-8 expectations.
    for (std::size_t i = 0; i < c.groups.size(); ++i)
        for (std::size_t g = 0; g < c.groups[i].size(); ++g)
            EXPECT_EQ(gbkAsUtf8(result.matches.group(static_cast<int>(i + 1), static_cast<int>(g + 1))), c.groups[i][g])
                << "match " << i + 1 << " group " << g + 1;
}

// Lesou must match lower- and upper-case tags and skip the other.php link; its first hit loses the
// font tag, leaving "Foo  bar baz". The H31bt decoy has text before its magnet link, while kept
// hits have only a space or a tab there. For Cili only an anchor whose text begins with CRLF and a
// tab matches. BtFactory and ResourceSea drop anchors on another host. BtFactory also drops one
// without a leading tr. Octopus skips an anchor without target.
INSTANTIATE_TEST_SUITE_P(
    Sources, AdapterFixture,
    ::testing::Values(
        AdapterCase{"Lesou", "lesou", "lesou.test",
                    "<h2><a href=\"Show.php?m=aa11\" target=\"_blank\">Foo <font color=\"red\">bar</font> baz</a></h2>"
                    "文件大小：1.2 GB&nbsp;\n"
                    "<h2><a href=\"other.php?m=dd\" target=\"_blank\">not a detail link</a></h2>\n"
                    "<H2><A HREF=\"Show.php?m=bb22\" target=\"_blank\">中文 <font size=\"2\">x</font></a></h2>",
                    {{"aa11", "Foo  bar baz"}, {"bb22", "中文  size=\"2\">x"}}},
        AdapterCase{"H31bt", "h31bt", "h31.test",
                    "<a href=\"/t/1.html\" target=\"_blank\" title=\"t1\"><B>[HD] <font color=\"red\">abc</font> one</B></a>"
                    "</div><div class=\"DivRight\"> <a href=\"magnet:?xt=urn:btih:h1&dn=a\" alt=\n"
                    "<a href=\"/t/2.html\" target=\"_blank\" title=\"t2\"><b>two</b></a></div><div class=\"DivRight\">"
                    "xx<a href=\"magnet:?xt=urn:btih:decoy\" alt=\n"
                    "<a href=\"/t/3.html\" target=\"_blank\" title=\"t3\"><b>three</b></a></div><div class=\"DivRight\">"
                    "\t<a href=\"magnet:?xt=urn:btih:h3&dn=c\" alt=",
                    {{"/t/1.html", "t1", ".HD]  abc one", "magnet:?xt=urn:btih:h1&dn=a"},
                     {"/t/3.html", "t3", "three", "magnet:?xt=urn:btih:h3&dn=c"}}},
        AdapterCase{"Cili", "cili", "cili.test",
                    "<a href=\"show-c1.html\" target=\"_blank\">\r\n\t<span class=\"keyword\">abc</span> movie</a>\n"
                    "<a href=\"show-d1.html\" target=\"_blank\">same line</a>\n"
                    "<a href=\"show-d2.html\" target=\"_blank\">\r\n    blanks not a tab</a>\n"
                    "<a href=\"show-c2.html\" target=\"_blank\">\r\n\t<span class=\"x\">y</span></a>",
                    {{"c1", " abc movie"}, {"c2", " class=\"x\">y"}}},
        AdapterCase{"BtFactory", "btfactory", "127.0.0.1:5001",
                    "<tr><td><a href=\"http://127.0.0.1:5001/magnet/detail/hash/f1\" title=\"<b>T1</b>\" target=\"_blank\">\n"
                    "<tr><td><a href=\"http://other.test/magnet/detail/hash/d1\" title=\"decoy\" target=\"_blank\">\n"
                    "<td><a href=\"http://127.0.0.1:5001/magnet/detail/hash/d2\" title=\"decoy\" target=\"_blank\">\n"
                    "<tr><td><a href=\"http://127.0.0.1:5001/magnet/detail/hash/f2\" title=\"中文\" target=\"_blank\">",
                    {{"f1", "<b>T1</b>"}, {"f2", "中文"}}},
        AdapterCase{"ResourceSea", "resourcesea", "sea.test:8080",
                    "<h3><a href=\"http://sea.test:8080/seed/12345678\" class=\"question-hyperlink\" title=\"资源 one\" "
                    "target=\"_blank\">one</a></h3><div class=\"started\"><span title=\"2014-01-01\" "
                    "class=\"relativetime\">1 day</span><span class=\"reputation-score\" title=\"size\">1.5 GB</span>\n"
                    "<h3><a href=\"http://elsewhere.test/seed/99\" class=\"question-hyperlink\" title=\"decoy\" "
                    "target=\"_blank\">d</a></h3><div class=\"started\"><span title=\"t\" "
                    "class=\"relativetime\">r</span><span class=\"reputation-score\" title=\"s\">9 GB</span>",
                    {{"12345678", "资源 one", "one", "2014-01-01", "1 day", "size", "1.5 GB"}}},
        AdapterCase{"Octopus", "octopus", "oct.test",
                    R"({"html":"<a target=\"_blank\" data-id=\"o1\" data-title=\"\u4e2d\u6587 \u8d44\u6e90 x\">)"
                    R"(<td style=\"text-align: right;\">\n1.2 GB\n<\/td>)"
                    R"(<a data-id=\"decoy\" data-title=\"no target\">)"
                    R"(<a target=\"_blank\" data-id=\"o2\" data-title=\"a \u0026 b\">"})",
                    {{"o1", "中文  x"}, {"o2", "a u0026 b"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// appendSourceRows reads the size from the cleaned page, not from a group. The clean-up must
// therefore keep the td holding 1.2 GB. The address is built from the data-id group: o1 gives
// magnet:?xt=urn:btih:o1.
TEST(OctopusAdapter, CleanedPageKeepsTheSizeFieldForTheCollation) {
    const SourceDefinition& octopus = *builtinDefinition("octopus");
    const PageMatches r = processSourcePage(
        octopus,
        R"({"html":"<a target=\"_blank\" data-id=\"o1\" data-title=\"t\"><td style=\"text-align: right;\">\n1.2 GB\n<\/td>"})",
        "oct.test");
    std::vector<ResultRow> rows;
    appendSourceRows(octopus, r.page, r.matches, rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size, "1.2 GB");
    EXPECT_EQ(rows[0].address, "magnet:?xt=urn:btih:o1");
}

TEST(OctopusAdapter, RawUtf8OutsideEscapesIsNotConverted) {
    // Three raw UTF-8 bytes outside any escape come back exactly as they went in; only escapes in
    // the answer are converted.
    const PageMatches r = processSourcePage(*builtinDefinition("octopus"), "\xE4\xB8\xAD", "oct.test");
    EXPECT_EQ(r.page, "\xE4\xB8\xAD");
}

TEST(SourcePatterns, HostIsWrittenIntoBtFactoryAndResourceSeaOnly) {
    // sourcePattern writes the host, port included, into the btfactory and resourcesea patterns.
    // The lesou pattern never contains its host.
    EXPECT_NE(sourcePattern(*builtinDefinition("btfactory"), "b.test:81").find("http://b.test:81/magnet/detail/hash/"), std::string::npos);
    EXPECT_NE(sourcePattern(*builtinDefinition("resourcesea"), "s.test").find("http://s.test/seed/"), std::string::npos);
    EXPECT_EQ(sourcePattern(*builtinDefinition("lesou"), "l.test").find("l.test"), std::string::npos);
}

TEST(SourcePipeline, EmptyAddressFetchesNothing) {
    const SiteConfig config = defaultSiteConfig();
    // A blank address makes runSourceWorker return at once: no rows and an empty failure text.
    const SourceResult r = runSourceWorker({config.positionOf("cili"), "", ""}, config.source("cili"), {});
    EXPECT_TRUE(r.rows.empty());
    EXPECT_EQ(r.failure, "");
}

TEST(SourcePipeline, UnreachableSiteGivesAnEmptyPageAndArrivalIsStillSignalled) {
    bool arrived = false;
    SiteConfig config = defaultSiteConfig();
    config.source("octopus").host = "127.0.0.1:1";
    // Port 1 on the loopback gives a failed fetch. The callback passed last must still be called,
    // and no rows come back.
    const SourceResult r = runSourceWorker({config.positionOf("octopus"), "http://127.0.0.1:1/ajax/search_next?s=a&p=1", ""},
                                           config.source("octopus"), {}, [&] { arrived = true; });
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(r.rows.empty());
}

// A regex definition fills the optional cells from its groups: counts of digits, a date in any form the
// dates are read in, a detail page after its prefix; a group that reads nothing of the kind leaves the cell
// empty.
TEST(PatternReader, FillsSeedersLeechersDateAndDetailFromGroups) {
    Source source;
    source.definition = std::make_shared<const SourceDefinition>(parseSourceDefinition(R"toml(id = "groups"
name = "Groups"
[new_search]
address = "{site}/s?q={keyword}"
[pattern]
regex = '<tr id="(\w+)"><td>(.*?)</td><td>(.*?)</td><td>(.*?)</td><td>(.*?)</td></tr>'
[cells]
title = 2
address = 1
seeders = 3
leechers = 4
published = 5
detail = 1
detail_prefix = "https://groups.test/t/"
)toml", "groups.toml"));
    // Row two reads "many" and an empty group as no seeders and no leechers. Its dated form with
    // +0000 gives the same 1700000000 as the ISO form in row one. Row three's bare epoch seconds
    // stay as they are, and its 0 seeders stay 0 rather than none.
    const std::string page = R"(<tr id="a1"><td>One</td><td>12</td><td>3</td><td>2023-11-14T22:13:20Z</td></tr>
<tr id="b2"><td>Two</td><td>many</td><td></td><td>Tue, 14 Nov 2023 22:13:20 +0000</td></tr>
<tr id="c3"><td>Three</td><td>0</td><td>7</td><td>1700000000</td></tr>)";
    const PageReading reading = readerOf(*source.definition).read(page, source, {});
    ASSERT_EQ(reading.rows.size(), 3u);
    const ResultRow& one = reading.rows[0];
    EXPECT_EQ(std::tuple(one.seeders, one.leechers, one.published, one.detail),
              std::tuple(std::optional<std::int64_t>(12), std::optional<std::int64_t>(3),
                         std::optional<std::int64_t>(1700000000), Text("https://groups.test/t/a1")));
    const ResultRow& two = reading.rows[1];
    EXPECT_EQ(std::tuple(two.seeders, two.leechers, two.published),
              std::tuple(std::optional<std::int64_t>(), std::optional<std::int64_t>(), std::optional<std::int64_t>(1700000000)));
    EXPECT_EQ(reading.rows[2].published, 1700000000);
    EXPECT_EQ(reading.rows[2].seeders, 0);
}

// A pattern source's address may be a site's own identifier (no scheme), but never an address of a kind
// that a clipboard or a browser would run (a script, a file); its detail page is a web page or none; an
// address or detail past the bound leaves the row out, a title past it is cut.
TEST(PatternReader, KeepsOnlyAddressesThatAreSafeToHandOnAndBoundsTheCells) {
    Source source;
    // Group 3 is the title, group 1 the address and group 2 the detail page.
    source.definition = std::make_shared<const SourceDefinition>(parseSourceDefinition(R"toml(id = "kinds"
name = "Kinds"
[new_search]
address = "{site}/s?q={keyword}"
[pattern]
regex = '<a href="(.*?)" rel="(.*?)">(.*?)</a>'
[cells]
title = 3
address = 1
detail = 2
)toml", "kinds.toml"));
    // The http prefix makes this address longer than kMaxCellBytes, so its row must be left out.
    const std::string longAddress = "http://kinds.test/" + std::string(kMaxCellBytes, 'x');
    // Seven anchors, three kept. 12345 has no scheme and stays. The javascript and file addresses
    // go. The magnet row stays but loses its file detail. The long address and the long detail
    // each drop their whole row. The long title is only cut.
    const std::string page = R"page(<a href="12345" rel="http://kinds.test/d/1">seed number</a>
<a href="javascript:alert(1)" rel="">script</a>
<a href="file:///etc/passwd" rel="">file</a>
<a href="magnet:?xt=urn:btih:ab" rel="file:///etc/passwd">file detail</a>
<a href=")page" + longAddress + R"page(" rel="">long address</a>
<a href="http://kinds.test/2" rel="http://kinds.test/)page" + std::string(kMaxCellBytes, 'd') + R"page(">long detail</a>
<a href="http://kinds.test/3" rel="">)page" + std::string(kMaxCellBytes + 10, 't') + "</a>";
    const PageReading reading = readerOf(*source.definition).read(page, source, {});
    std::vector<std::string> kept;
    // Titles are shortened to 12 bytes so the expected lines stay short; the cut title's full
    // length is checked below.
    for (const ResultRow& row : reading.rows) kept.push_back(row.title.substr(0, 12) + " | " + row.address + " | " + row.detail);
    EXPECT_EQ(kept, (std::vector<std::string>{"seed number | 12345 | http://kinds.test/d/1",
                                              "file detail | magnet:?xt=urn:btih:ab | ",
                                              "tttttttttttt | http://kinds.test/3 | "}));
    ASSERT_EQ(reading.rows.size(), 3u);
    // The title of kMaxCellBytes + 10 bytes is cut to exactly kMaxCellBytes.
    EXPECT_EQ(reading.rows[2].title.size(), kMaxCellBytes);
}

}  // namespace
}  // namespace musha
