// SPDX-License-Identifier: GPL-3.0-or-later
// Torznab answers through the reader, as one table: what each gives, rows or a failure.
#include "sources/torznab_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/row_cells.h"
#include "text/encoding.h"

namespace musha {
namespace {

const std::string kOpen = R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0" xmlns:atom="http://www.w3.org/2005/Atom" xmlns:torznab="http://torznab.com/schemas/2015/feed">
<channel><title>Jackett</title>
)";
const std::string kClose = "</channel></rss>\n";

// An item as Jackett writes one; `attributes` its torznab:attr elements, `prefix` their prefix.
std::string item(const std::string& title, const std::string& more, const std::string& attributes = "") {
    return "<item><title>" + title + "</title>" + more + attributes + "</item>\n";
}

std::string attr(const std::string& name, const std::string& value, const std::string& prefix = "torznab") {
    return "<" + prefix + ":attr name=\"" + name + "\" value=\"" + value + "\"/>";
}

const std::string kHash = "0123456789abcdef0123456789abcdef01234567";
const std::string kMagnet = "magnet:?xt=urn:btih:" + kHash + "&amp;dn=x";

const std::string kFullItem = item(
    "Ubuntu 24.04 &amp; more 中文",
    "<guid>http://j.test/guid/1</guid><jackettindexer id=\"1337x\">1337x</jackettindexer>"
    "<comments>http://1337x.test/t/1</comments><pubDate>Tue, 14 Nov 2023 22:13:20 +0000</pubDate>"
    "<size>1610612736</size><link>http://j.test/dl/1?jackett_apikey=KEY</link>",
    attr("seeders", "12") + attr("peers", "15") + attr("infohash", "0123456789ABCDEF0123456789ABCDEF01234567") +
        attr("magneturl", "magnet:?xt=urn:btih:" + kHash + "&amp;dn=x"));

ResultRow fullRow(const std::string& source = "Jackett: 1337x") {
    ResultRow row{utf8ToGbk("Ubuntu 24.04 & more 中文"), "1.5 GB", "magnet:?xt=urn:btih:" + kHash + "&dn=x",
                  utf8ToGbk(source), "", 1610612736};
    row.seeders = 12;
    row.leechers = 3;
    row.published = 1700000000;
    row.detail = "http://1337x.test/t/1";
    row.infoHash = kHash;
    return row;
}

// No size, no magnet, no indexer, no attributes: the link is the address, the guid the detail page.
ResultRow bareRow() {
    ResultRow row{"bare", "\xCE\xB4\xD6\xAA", "http://p.test/dl/2", "Jackett"};
    row.detail = "http://p.test/guid/2";
    return row;
}
const std::string kBareItem = item("bare", "<guid>http://p.test/guid/2</guid><link>http://p.test/dl/2</link>");

std::string big() {
    std::string answer = kOpen;
    while (answer.size() < (5u << 20)) answer += kFullItem;
    return answer + kClose;
}

std::string deep() {
    std::string answer = kOpen + "<item><title>t</title>";
    for (int i = 0; i < 100; ++i) answer += "<x>";
    for (int i = 0; i < 100; ++i) answer += "</x>";
    return answer + "</item>" + kClose;
}

struct AnswerCase {
    const char* name;
    std::string answer;
    std::vector<ResultRow> rows;   // the first rows expected (all of them unless `count` says more)
    std::size_t count = 0;         // the number of rows, when more than `rows`
    std::string failure = {};
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class TorznabAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(TorznabAnswers, GiveTheirRowsOrOneFailure) {
    const AnswerCase& c = GetParam();
    const PageReading reading = readTorznabAnswer(c.answer, "Jackett", "KEY");
    EXPECT_EQ(reading.failure, c.failure);
    EXPECT_EQ(reading.rows.size(), std::max(c.count, c.rows.size()));
    for (std::size_t i = 0; i < c.rows.size() && i < reading.rows.size(); ++i) EXPECT_EQ(reading.rows[i], c.rows[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TorznabAnswers,
    ::testing::Values(
        AnswerCase{"Good", kOpen + kFullItem + kBareItem + kClose, {fullRow(), bareRow()}},
        AnswerCase{"Empty", kOpen + kClose, {}},
        AnswerCase{"NothingCame", "", {}},
        AnswerCase{"ErrorCode100WithHttp200",
                   R"(<?xml version="1.0" encoding="UTF-8"?><error code="100" description="Invalid API Key"/>)",
                   {},
                   0,
                   "the endpoint answered error 100: Invalid API Key"},
        AnswerCase{"ErrorQuotingTheKey", R"(<error code="100" description="Invalid API Key KEY"/>)", {}, 0,
                   "the endpoint answered error 100: Invalid API Key …"},
        AnswerCase{"MissingNamespaceReadByPrefix",
                   "<rss version=\"2.0\"><channel>" + kFullItem + "</channel></rss>", {fullRow()}},
        AnswerCase{"OtherPrefixBoundToTheNamespace",
                   "<rss xmlns:tz=\"http://torznab.com/schemas/2015/feed\"><channel>" +
                       item("Ubuntu 24.04 &amp; more 中文",
                            "<jackettindexer>1337x</jackettindexer><comments>http://1337x.test/t/1</comments>"
                            "<pubDate>Tue, 14 Nov 2023 22:13:20 GMT</pubDate><link>http://j.test/x</link>",
                            attr("size", "1610612736", "tz") + attr("seeders", "12", "tz") + attr("peers", "15", "tz") +
                                attr("infohash", kHash, "tz") + attr("magneturl", kMagnet, "tz")) +
                       "</channel></rss>",
                   {fullRow()}},
        AnswerCase{"ProwlarrIndexer",
                   kOpen + item("Ubuntu 24.04 &amp; more 中文",
                                "<prowlarrindexer id=\"3\">1337x</prowlarrindexer><comments>http://1337x.test/t/1</comments>"
                                "<pubDate>Tue, 14 Nov 2023 22:13:20 +0000</pubDate><size>1610612736</size>",
                                attr("seeders", "12") + attr("peers", "15") + attr("infohash", kHash) +
                                    attr("magneturl", kMagnet)) + kClose,
                   {fullRow()}},
        AnswerCase{"ItemWithoutSizeOrMagnet", kOpen + kBareItem + kClose, {bareRow()}},
        // An info-hash alone is no address to copy or open: the item is left out, the next one kept.
        AnswerCase{"InfoHashWithoutAddress",
                   kOpen + item("hash only", "<guid>http://p.test/guid/3</guid>", attr("infohash", kHash)) + kBareItem + kClose,
                   {bareRow()}},
        AnswerCase{"FiveMegabytes", big(), {fullRow(), fullRow()}, (big().size() - kOpen.size()) / kFullItem.size()},
        AnswerCase{"TooDeep", deep(), {}, 0, "the answer nests elements more than 64 deep"},
        AnswerCase{"NotXml", "Too Many Requests", {}, 0, "the answer is no Torznab feed: No document element found at byte 16"},
        AnswerCase{"BrokenXml", kOpen + "<item><title>t</item>", {}, 0,
                   "the answer is no Torznab feed: Start-end tags mismatch at byte " + std::to_string(kOpen.size() + 16)},
        AnswerCase{"HtmlPage", "<html><body>Bad gateway</body></html>", {}, 0,
                   "the answer is no Torznab feed: its root is <html>"}),
    [](const auto& info) { return std::string(info.param.name); });

// The bound on tags counts every '<' wherever it stands (the answer's length not a multiple of eight, and
// other bytes between them, as in any answer): one more than the bound fails before any parse.
TEST(TorznabAnswers, MoreTagsThanTheBoundFailBeforeAnyParse) {
    std::string answer;
    for (std::size_t tag = 0; tag < kMaxTorznabTags; ++tag) answer += tag % 3 == 0 ? "<" : "<a";
    answer += "\n";
    EXPECT_FALSE(readTorznabAnswer(answer, "Jackett", "").failure.starts_with("the answer holds more than"));
    answer += "<";
    EXPECT_EQ(readTorznabAnswer(answer, "Jackett", "").failure,
              "the answer holds more than " + std::to_string(kMaxTorznabTags) + " tags");
}

// What a hostile endpoint writes into an item: a cell of megabytes (which would stall the list that lays
// it out), an address or a detail page that is a script or a file. A long title is cut at a character's
// start; an address that is too long or no download address leaves the item out (a bad magneturl gives
// way to a good link); a detail page that is no web page is left out of the row.
TEST(TorznabAnswers, HostileCellsAreBoundedOrLeftOut) {
    const std::string tenMegabytes = "magnet:?xt=urn:btih:" + kHash + "&amp;dn=" + std::string(10u << 20, 'x');
    std::string longTitle = "a";
    while (longTitle.size() < (10u << 20)) longTitle += "中";  // three bytes of UTF-8, two of GBK
    const std::string answer =
        kOpen + item("huge magnet", "", attr("magneturl", tenMegabytes)) +
        item(longTitle, "<link>http://j.test/dl/1</link>") +
        item("script magnet", "<link>http://j.test/dl/2</link>", attr("magneturl", "javascript:alert(1)")) +
        item("data magnet", "", attr("magneturl", "data:text/html,x")) +
        item("file link", "<link>file:///etc/passwd</link>") +
        item("script page", "<comments>JavaScript:alert(1)</comments><link>MAGNET:?xt=urn:btih:" + kHash + "</link>") +
        item("huge page", "<comments>http://j.test/" + std::string(kMaxCellBytes, 'p') + "</comments><link>http://j.test/dl/3</link>") +
        kClose;
    const PageReading reading = readTorznabAnswer(answer, "Jackett", "");
    std::vector<std::string> kept;
    for (const ResultRow& row : reading.rows) kept.push_back(gbkAsUtf8(row.title.substr(0, 15)) + " | " + row.address + " | " + row.detail);
    EXPECT_EQ(kept, (std::vector<std::string>{"a中中中中中中中 | http://j.test/dl/1 | ",
                                              "script magnet | http://j.test/dl/2 | ",
                                              "script page | MAGNET:?xt=urn:btih:" + kHash + " | "}));
    ASSERT_EQ(reading.rows.size(), 3u);
    // "a" and 2047 characters of two bytes: one more would pass the bound.
    EXPECT_EQ(reading.rows[0].title, utf8ToGbk(longTitle.substr(0, 1 + 3 * 2047)));
    EXPECT_EQ(reading.rows[0].title.size(), kMaxCellBytes - 1);
}

TEST(TorznabAnswers, AStopRequestEndsTheReadingWithNothing) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(readTorznabAnswer(kOpen + kFullItem + kClose, "Jackett", "", stop.get_token()).rows.empty());
}

}  // namespace
}  // namespace musha
