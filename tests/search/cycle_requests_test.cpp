#include "search/cycle_requests.h"

#include <gtest/gtest.h>

#include "text/encoding.h"

namespace musha {
namespace {

SiteConfig testSites() {
    SiteConfig c;
    c.hosts = {"oct.test", "h31.test", "cili.test", "lesou.test", "btf.test", "sea.test:8080"};
    c.ciliPageTurnPlaceholder = "portal.test";
    return c;
}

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
    EXPECT_EQ(cycleRequests(c.kind, c.page, utf8ToGbk(c.keywordUtf8), testSites()), c.expected);
}

using enum sim::Site;
const std::string kZh = "%E4%B8%AD%E6%96%87";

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
    EXPECT_EQ(requests.back().body, "q=a b%26c");  // the blank stays raw, "&" cannot start a second field
}

TEST(CycleRequests, EmptyPlaceholderMeansNoCiliRequestOnPageTurns) {
    SiteConfig sites = testSites();
    sites.ciliPageTurnPlaceholder.clear();
    const auto requests = cycleRequests(CycleKind::PageTurn, 2, "abc", sites);
    EXPECT_EQ(requests[2], (SourceRequest{Cili, "", ""}));
}

}  // namespace
}  // namespace musha
