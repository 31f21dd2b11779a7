// SPDX-License-Identifier: GPL-3.0-or-later
// XML answers (RSS with a namespace of the site's own) through the reader their definition chooses: rows
// found by path, namespaced elements and attributes, the sentinel of no results, and answers that must fail
// with a line saying why.
#include "sources/xml_reader.h"

#include <gtest/gtest.h>

#include "answer_rows_text.h"
#include "sources/xml_answer.h"

namespace musha {
namespace {

// Fields of the channel (the element holding the rows), and a size as an attribute in bytes.
const std::string kParent = R"(path = "feed/entry"
title = "title"
address = "enclosure/@url"
size = "enclosure/@length"
published = "@date"
detail = "^link"
)";

const std::string kRssHash = "abcdef0123456789abcdef0123456789abcdef01";

// Rows in groups, each row's detail page its group's link.
const std::string kGroups = R"(path = "feed/group/entry"
title = "title"
address = "@url"
detail = "^link"
)";

std::string rss(const std::string& items) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0" xmlns:t="http://tracker.test/ns"><channel><title>Tracker</title>)" +
           items + "</channel></rss>";
}

// A title made of the item's title, an attribute's value and the channel's title.
const std::string kRssMadeCells = R"toml(path = "rss/channel/item"
title = "{title} {t:attr[@name=quality]/@value} ({^title})"
address = "t:magnet"
)toml";

// The feed of a site that lists no item when it has no hit.
const std::string kRssOrNone = kRss + "empty_means_no_results = true\n";

struct XmlCase {
    const char* name;
    const std::string& rows;
    std::string answer;
    std::vector<std::string> lines;
    std::string top = "";  // top-level keys of the definition
};

void PrintTo(const XmlCase& c, std::ostream* os) { *os << c.name; }

class XmlAnswers : public ::testing::TestWithParam<XmlCase> {};

TEST_P(XmlAnswers, BecomeRowsOrSayWhyNot) {
    const XmlCase& c = GetParam();
    const Source source = answerSource("xml", c.rows, c.top);
    const PageReading reading = readerOf(*source.definition).read(c.answer, source, {});
    EXPECT_EQ(readingLines(reading), c.lines);
}

std::string elementsNested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, XmlAnswers,
    ::testing::Values(
        XmlCase{"NamespacedElementsAndAttributes", kRss,
                rss(R"(<item><title>Film &amp; more</title><link>https://tracker.test/t/1</link>
                       <pubDate>Tue, 14 Nov 2023 22:13:20 GMT</pubDate><t:magnet>magnet:?xt=urn:btih:)" + kRssHash + R"(</t:magnet>
                       <t:attr name="seeders" value="12"/><t:attr name="leechers" value="3"/>
                       <t:attr name="size" value="1.2 GiB"/><t:attr name="infohash" value=")" + kRssHash + R"("/></item>
                     <item><title><![CDATA[电影 <2023>]]></title><t:magnet>magnet:?xt=urn:btih:x2</t:magnet>
                       <pubDate>2023-11-14T22:13:20Z</pubDate><t:attr name="size" value="731906048"/></item>)"),
                {"Film & more | magnet:?xt=urn:btih:" + kRssHash + " | 1.2 GiB | 12 | 3 | 2023-11-14T22:13:20Z | " +
                     "https://tracker.test/t/1 | " + kRssHash,
                 "电影 <2023> | magnet:?xt=urn:btih:x2 | 698 MB | - | - | 2023-11-14T22:13:20Z | - | -"}},
        XmlCase{"SentinelItemSaysNoResults", kRss,
                rss("<item><title>No results</title><t:magnet>none</t:magnet></item>"), {"no results"}},
        XmlCase{"ParentFieldsAndAttributes", kParent,
                R"(<feed><link>https://feed.test/</link>
                     <entry date="1700000000"><title>One</title><enclosure url="https://feed.test/1.torrent" length="1024"/></entry>
                     <entry><title>No address</title></entry><entry><title>Two</title><enclosure url="https://feed.test/2.torrent"/></entry>
                   </feed>)",
                {"One | https://feed.test/1.torrent | 1 KB | - | - | 2023-11-14T22:13:20Z | https://feed.test/ | -",
                 "Two | https://feed.test/2.torrent | 未知 | - | - | - | https://feed.test/ | -"}},
        // A parent's field is its own: a group without a link gives its rows none, the next group's link
        // (written after its rows) is found for its rows, and a link inside a row is not its parent's.
        XmlCase{"EachRowReadsItsOwnParentsFields", kGroups,
                R"(<feed><group><link>https://a.test/</link><entry url="http://x/1"><title>A1</title></entry>
                     <entry url="http://x/2"><title>A2</title></entry></group>
                   <group><entry url="http://x/3"><title>B1</title><link>https://row.test/</link></entry>
                     <entry url="http://x/4"><title>B2</title></entry></group>
                   <group><entry url="http://x/5"><title>C1</title></entry><link>https://c.test/</link></group></feed>)",
                {"A1 | http://x/1 | 未知 | - | - | - | https://a.test/ | -",
                 "A2 | http://x/2 | 未知 | - | - | - | https://a.test/ | -",
                 "B1 | http://x/3 | 未知 | - | - | - | - | -",
                 "B2 | http://x/4 | 未知 | - | - | - | - | -",
                 "C1 | http://x/5 | 未知 | - | - | - | https://c.test/ | -"}},
        // An element's text is its character data and CDATA in order, the elements inside it left out.
        XmlCase{"TextInPieces", kParent,
                R"(<feed><entry><title>Part <![CDATA[two]]> and <b>bold</b>three</title><enclosure url="http://u"/></entry></feed>)",
                {"Part two and three | http://u | 未知 | - | - | - | - | -"}},
        XmlCase{"AnEmptyChannelIsNoRows", kRss, rss(""), {}},
        XmlCase{"CellsMadeOfSeveralFields", kRssMadeCells,
                rss("<item><title>Film</title><t:attr name=\"quality\" value=\"1080p\"/><t:magnet>magnet:?xt=urn:btih:" + kRssHash +
                    "</t:magnet></item><item><title>Film</title><t:magnet>magnet:?xt=urn:btih:h2</t:magnet></item>"),
                {"Film 1080p (Tracker) | magnet:?xt=urn:btih:" + kRssHash + " | 未知 | - | - | - | - | -",
                 "Film  (Tracker) | magnet:?xt=urn:btih:h2 | 未知 | - | - | - | - | -"}},
        XmlCase{"AnEmptyChannelIsNoResultsWhenTheDefinitionSaysSo", kRssOrNone, rss(""), {"no results"}},
        XmlCase{"NoChannelIsNoResultsWhenTheDefinitionSaysSo", kRssOrNone, "<rss version=\"2.0\"/>", {"no results"}},
        XmlCase{"TheSitesWordsInTheAnswerAreNoResults", kRss,
                rss("<description>Nothing matched &lt;abc&gt;</description>"), {"no results"}, "no_results = 'Nothing matched'\n"},
        XmlCase{"NotXml", kRss, R"({"error":"json"})", {"failure: the answer is no XML: No document element found at byte 16"}},
        XmlCase{"Truncated", kRss, rss("<item><title>cut").substr(0, 120), {"failure: the answer is no XML: Start-end tags mismatch at byte 116"}},
        XmlCase{"AnotherRoot", kRss, "<html><body>busy</body></html>",
                {"failure: rows.path: the answer's root element is <html>, not <rss>"}},
        XmlCase{"TooDeep", kRss, elementsNested(200), {"failure: the answer nests deeper than 64 elements"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The nesting bound at its edge: the root's children are level 0, and an element's own text counts one
// level below the element.
TEST(XmlAnswer, NestsDeeperThanItsBoundOnlyPastTheEdge) {
    const struct {
        const char* xml;
        bool deeper;
    } cases[] = {
        {"<a><b><c/></b></a>", false},          {"<a><b><c>text</c></b></a>", true},
        {"<a><b><c><d/></c></b></a>", true},    {"<a><b>text</b><b><c/></b></a>", false},
        {"<a><b/><b><c/><c>x</c></b></a>", true}, {"<a><b><c/></b><b><c/></b></a>", false},
    };
    for (const auto& c : cases) {
        pugi::xml_document document;
        ASSERT_EQ(parseXmlAnswer(c.xml, document), "") << c.xml;
        EXPECT_EQ(xmlNestsDeeperThan(document, 2), c.deeper) << c.xml;
        EXPECT_EQ(parseXmlAnswer(c.xml, document, 2).empty(), !c.deeper) << c.xml;
    }
}

TEST(XmlAnswer, FindsTheNamespacesPrefixAsTheAnswerDeclaresIt) {
    pugi::xml_document document;
    ASSERT_EQ(parseXmlAnswer(R"(<rss xmlns:x="http://a.test/" xmlns="http://d.test/"><channel><x:attr/></channel></rss>)",
                             document),
              "");
    const pugi::xml_node attr = document.document_element().first_child().first_child();
    EXPECT_EQ(prefixOfNamespace(attr, "http://a.test/"), "x");
    EXPECT_EQ(prefixOfNamespace(attr, "http://d.test/"), "");
    EXPECT_EQ(prefixOfNamespace(attr, "http://other.test/"), std::nullopt);
    EXPECT_EQ(localXmlName(attr), "attr");
}

// The bound on tags counts every '<' before any parse, as the Torznab reader's does: one more than the
// bound fails the answer, whatever it holds.
TEST(XmlAnswers, MoreTagsThanTheBoundFailBeforeAnyParse) {
    const Source source = answerSource("xml", kRss);
    std::string answer = rss("<item><title>t</title><t:magnet>magnet:?xt=urn:btih:ab</t:magnet></item>");
    const std::size_t tags = xmlTagCount(answer);
    answer.insert(answer.size() - std::string("</channel></rss>").size(), std::string(kMaxAnswerTags - tags, '<'));
    EXPECT_FALSE(readerOf(*source.definition).read(answer, source, {}).failure.starts_with("the answer holds more than"));
    answer.insert(answer.size() - std::string("</channel></rss>").size(), "<");
    EXPECT_EQ(readerOf(*source.definition).read(answer, source, {}).failure,
              "the answer holds more than " + std::to_string(kMaxAnswerTags) + " tags");
}

}  // namespace
}  // namespace musha
