// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/cycle_requests.h"

#include <gtest/gtest.h>

#include <memory>

#include "sources/builtin_sources.h"
#include "text/encoding.h"

namespace musha {
namespace {

// Gives each of the six sources a host under the test domain, so every expected address below is
// built from these hosts; ResourceSea's host keeps its port in its address. Cili also gets a
// placeholder, which the page-turn rows of the table expect as Cili's whole address in place of a
// search address.
SiteConfig testSites() {
    SiteConfig c;
    c.source("octopus").host = "oct.test";
    c.source("h31bt").host = "h31.test";
    c.source("cili").host = "cili.test";
    c.source("lesou").host = "lesou.test";
    c.source("btfactory").host = "btf.test";
    c.source("resourcesea").host = "sea.test:8080";
    c.source("cili").placeholder = "portal.test";
    return c;
}

// The places of the six built-in sources in the catalog.
std::size_t placeOf(std::string_view id) { return defaultSiteConfig().positionOf(id); }
// The places come from the default catalog, so the expected source fields in the table hold only
// while testSites() lists the sources at the same places as defaultSiteConfig().
const std::size_t Octopus = placeOf("octopus"), H31bt = placeOf("h31bt"), Cili = placeOf("cili"),
                  Lesou = placeOf("lesou"), BtFactory = placeOf("btfactory"), ResourceSea = placeOf("resourcesea");

// One table row, named after the case. The keyword is written in UTF-8 and turned into GBK before
// the call, as the keyword box holds it. The expected requests pair a source place with an address
// and a form body.
struct AddressCase {
    const char* name;
    CycleKind kind;
    int page;
    std::string keywordUtf8;
    std::vector<SourceRequest> expected;  // in start order
};

class CycleAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(CycleAddresses, AreThoseOfTheTable) {
    const AddressCase& c = GetParam();
    // In the Chinese case the call gets the GBK bytes D6 D0 CE C4, yet each source's expected
    // escape is kZh, so the default definitions re-encode the keyword to UTF-8 before escaping it.
    EXPECT_EQ(cycleRequests(c.kind, c.page, utf8ToGbk(c.keywordUtf8), testSites()), c.expected);
}

// The escaped UTF-8 bytes of 中文 (E4 B8 AD, E6 96 87), as every default definition writes them into
// its address or form body.
const std::string kZh = "%E4%B8%AD%E6%96%87";

// A new search starts Octopus, H31bt, Lesou, Cili, BtFactory, ResourceSea; a page turn starts
// Lesou, H31bt, Cili, BtFactory, ResourceSea, Octopus, and asks Cili for its placeholder alone.
// ResourceSea keeps one address and carries the keyword in the body. An empty keyword leaves an
// empty parameter, so BtFactory's path gets "//".
INSTANTIATE_TEST_SUITE_P(
    Table, CycleAddresses,
    ::testing::Values(
        AddressCase{"NewSearchAbc", CycleKind::NewSearch, 1, "abc",
                    {{Octopus, "http://oct.test/ajax/search_next?s=abc&p=1", ""},
                     {H31bt, "http://h31.test/bt.aspx?page=1&key=abc", ""},
                     {Lesou, "http://lesou.test/search.php?wd=abc&p=1", ""},
                     {Cili, "http://cili.test/search.php?act=result&keyword=abc", ""},
                     {BtFactory, "http://btf.test/search/abc/currentPage/1", ""},
                     {ResourceSea, "http://sea.test:8080/gougou/", "q=abc"}}},
        AddressCase{"NewSearchChinese", CycleKind::NewSearch, 1, "中文",
                    {{Octopus, "http://oct.test/ajax/search_next?s=" + kZh + "&p=1", ""},
                     {H31bt, "http://h31.test/bt.aspx?page=1&key=" + kZh, ""},
                     {Lesou, "http://lesou.test/search.php?wd=" + kZh + "&p=1", ""},
                     {Cili, "http://cili.test/search.php?act=result&keyword=" + kZh, ""},
                     {BtFactory, "http://btf.test/search/" + kZh + "/currentPage/1", ""},
                     {ResourceSea, "http://sea.test:8080/gougou/", "q=" + kZh}}},
        AddressCase{"NewSearchEmpty", CycleKind::NewSearch, 1, "",
                    {{Octopus, "http://oct.test/ajax/search_next?s=&p=1", ""},
                     {H31bt, "http://h31.test/bt.aspx?page=1&key=", ""},
                     {Lesou, "http://lesou.test/search.php?wd=&p=1", ""},
                     {Cili, "http://cili.test/search.php?act=result&keyword=", ""},
                     {BtFactory, "http://btf.test/search//currentPage/1", ""},
                     {ResourceSea, "http://sea.test:8080/gougou/", "q="}}},
        AddressCase{"NextPageTwo", CycleKind::PageTurn, 2, "abc",
                    {{Lesou, "http://lesou.test/search.php?wd=abc&p=2", ""},
                     {H31bt, "http://h31.test/bt.aspx?page=2&key=abc", ""},
                     {Cili, "portal.test", ""},
                     {BtFactory, "http://btf.test/search/abc/currentPage/2", ""},
                     {ResourceSea, "http://sea.test:8080/gougou/", "q=abc"},
                     {Octopus, "http://oct.test/ajax/search_next?s=abc&p=2", ""}}},
        AddressCase{"PageTurnToOneChinese", CycleKind::PageTurn, 1, "中文",
                    {{Lesou, "http://lesou.test/search.php?wd=" + kZh + "&p=1", ""},
                     {H31bt, "http://h31.test/bt.aspx?page=1&key=" + kZh, ""},
                     {Cili, "portal.test", ""},
                     {BtFactory, "http://btf.test/search/" + kZh + "/currentPage/1", ""},
                     {ResourceSea, "http://sea.test:8080/gougou/", "q=" + kZh},
                     {Octopus, "http://oct.test/ajax/search_next?s=" + kZh + "&p=1", ""}}},
        AddressCase{"PageTurnEmptyKeyword", CycleKind::PageTurn, 3, "",
                    {{Lesou, "http://lesou.test/search.php?wd=&p=3", ""},
                     {H31bt, "http://h31.test/bt.aspx?page=3&key=", ""},
                     {Cili, "portal.test", ""},
                     {BtFactory, "http://btf.test/search//currentPage/3", ""},
                     {ResourceSea, "http://sea.test:8080/gougou/", "q="},
                     {Octopus, "http://oct.test/ajax/search_next?s=&p=3", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CycleRequests, KeywordPunctuationIsEscapedInTheFormBody) {
    const auto requests = cycleRequests(CycleKind::NewSearch, 1, "a b&c", testSites());
    // In a new search ResourceSea starts last, so back() is its request, and its body carries the
    // escaped keyword.
    EXPECT_EQ(requests.back().body, "q=a b%26c");  // the blank stays raw, "&" cannot start a second field
}

TEST(CycleRequests, EmptyPlaceholderMeansNoCiliRequestOnPageTurns) {
    SiteConfig sites = testSites();
    // An empty placeholder still yields a Cili entry, with an empty address and body. It stays
    // third in the page-turn order, so the places of the other requests do not shift.
    sites.source("cili").placeholder.clear();
    const auto requests = cycleRequests(CycleKind::PageTurn, 2, "abc", sites);
    EXPECT_EQ(requests[2], (SourceRequest{Cili, "", ""}));
}

// A source a user added, whose definition gives no start order, starts after the six in either kind of
// cycle.
TEST(CycleRequests, AnAddedSourceWithoutStartOrderStartsAfterTheSix) {
    // A copy of Lesou's built-in definition under a new id, with both start orders cleared, so its
    // addresses follow Lesou's pattern against its own host.
    SourceDefinition added = *builtinDefinition("lesou");
    added.id = "added";
    added.newSearch.start.reset();
    added.pageTurn.start.reset();
    SiteConfig sites = testSites();
    sites.sources.push_back(sourceOf(std::make_shared<const SourceDefinition>(std::move(added))));
    sites.sources.back().host = "added.test";
    // The added source is the seventh, at the last place of the catalog.
    const std::size_t place = sites.sources.size() - 1;

    // The six requests of the unchanged sites stay as they were, and the added source's request
    // follows them, for a new search and for a page turn to page 2 alike.
    std::vector<SourceRequest> expected = cycleRequests(CycleKind::NewSearch, 1, "abc", testSites());
    expected.push_back({place, "http://added.test/search.php?wd=abc&p=1", ""});
    EXPECT_EQ(cycleRequests(CycleKind::NewSearch, 1, "abc", sites), expected);
    expected = cycleRequests(CycleKind::PageTurn, 2, "abc", testSites());
    expected.push_back({place, "http://added.test/search.php?wd=abc&p=2", ""});
    EXPECT_EQ(cycleRequests(CycleKind::PageTurn, 2, "abc", sites), expected);
}

// Each source's keyword as its definition wants it, in the address and the form body alike; the others
// keep theirs.
TEST(CycleRequests, EachSourceEscapesTheKeywordAsItsDefinitionSays) {
    SiteConfig sites = testSites();
    SourceDefinition lesou = *sites.source("lesou").definition;
    lesou.keyword = {KeywordEscaping::Encoding::Gbk, KeywordEscaping::Blank::Plus};
    // Definitions are shared as const, so each change is made on a copy that then replaces the
    // source's pointer.
    sites.source("lesou").definition = std::make_shared<const SourceDefinition>(std::move(lesou));
    SourceDefinition sea = *sites.source("resourcesea").definition;
    sea.keyword = {KeywordEscaping::Encoding::Gbk, KeywordEscaping::Blank::Percent20};
    sites.source("resourcesea").definition = std::make_shared<const SourceDefinition>(std::move(sea));

    const std::string keyword = "\xD6\xD0\xCE\xC4 a";  // 中文 a, as the keyword box holds it (GBK)
    // Only three sources are checked; Lesou and ResourceSea now escape the GBK bytes themselves,
    // and H31bt keeps the default escaping.
    for (const SourceRequest& r : cycleRequests(CycleKind::NewSearch, 1, keyword, sites)) {
        const std::string& id = sites.sources[r.source].id();
        if (id == "lesou") {
            // The GBK bytes D6 D0 CE C4 are escaped as they stand, and the blank becomes "+".
            EXPECT_EQ(r.address, "http://lesou.test/search.php?wd=%D6%D0%CE%C4+a&p=1");
        } else if (id == "resourcesea") {
            // The same bytes in the form body, with the blank as %20.
            EXPECT_EQ(r.body, "q=%D6%D0%CE%C4%20a");
        } else if (id == "h31bt") {
            // H31bt is left as it was: UTF-8 escapes and a raw blank, the same escaping the
            // default definitions give, as in the punctuation test above.
            EXPECT_NE(r.address.find("key=%E4%B8%AD%E6%96%87 a"), std::string::npos) << r.address;
        }
    }
}

}  // namespace
}  // namespace musha
