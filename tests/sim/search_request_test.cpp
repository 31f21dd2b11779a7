// SPDX-License-Identifier: GPL-3.0-or-later
// Which requests a simulated site takes for its search, and which it answers with its 404 page.
#include <gtest/gtest.h>

#include "sim/search_request.h"

namespace musha::sim {
namespace {

struct RequestCase {
    sim::Site id;
    const char* method;
    const char* target;
    const char* body;
    bool isSearch;
    const char* keyword;  // UTF-8, when isSearch
    int page;
};

class SearchRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(SearchRequestTest, ReadsOnlyTheSitesOwnSearchForm) {
    const RequestCase& c = GetParam();
    const auto query = parseSearchRequest(c.id, c.method, c.target, c.body);
    ASSERT_EQ(query.has_value(), c.isSearch) << c.target << " " << c.body;
    if (query) {
        EXPECT_EQ(*query, (SearchQuery{c.keyword, c.page}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SearchRequestTest,
    ::testing::Values(
        RequestCase{sim::Site::Octopus, "GET", "/ajax/search_next?s=abc&p=1", "", true, "abc", 1},
        RequestCase{sim::Site::Octopus, "GET", "/ajax/search_next?s=%E4%B8%AD%E6%96%87&p=12", "", true, "中文", 12},
        RequestCase{sim::Site::H31bt, "GET", "/bt.aspx?page=2&key=a%20b", "", true, "a b", 2},
        RequestCase{sim::Site::Lesou, "GET", "/search.php?wd=100%25%20a%2Bb&p=3", "", true, "100% a+b", 3},
        RequestCase{sim::Site::Cili, "GET", "/search.php?act=result&keyword=abc", "", true, "abc", 1},
        RequestCase{sim::Site::Cili, "GET", "/search.php?act=result&keyword=", "", true, "", 1},
        RequestCase{sim::Site::BtFactory, "GET", "/search/currentPage/currentPage/4", "", true, "currentPage", 4},
        RequestCase{sim::Site::BtFactory, "GET", "/search/a%2Fb/currentPage/1", "", true, "a/b", 1},
        RequestCase{sim::Site::ResourceSea, "POST", "/gougou/", "q=a b", true, "a b", 1},
        RequestCase{sim::Site::ResourceSea, "POST", "/gougou/", "q=", true, "", 1},
        RequestCase{sim::Site::ResourceSea, "POST", "/gougou/", "q=x%26y", true, "x&y", 1},
        RequestCase{sim::Site::Octopus, "GET", "/ajax/search_next?s=a%09b&p=1", "", true, "a\tb", 1}));

INSTANTIATE_TEST_SUITE_P(
    NotSearches, SearchRequestTest,
    ::testing::Values(
        RequestCase{sim::Site::Octopus, "GET", "/ajax/search_next?s=abc", "", false, "", 0},
        RequestCase{sim::Site::Octopus, "GET", "/ajax/search_next?s=abc&p=", "", false, "", 0},
        RequestCase{sim::Site::Octopus, "GET", "/ajax/search_next?s=abc&p=01", "", false, "", 0},
        RequestCase{sim::Site::Octopus, "GET", "/ajax/search_next?s=a%9&p=1", "", false, "", 0},  // one digit
        RequestCase{sim::Site::Octopus, "POST", "/ajax/search_next?s=abc&p=1", "", false, "", 0},
        RequestCase{sim::Site::Lesou, "GET", "/search.php?wd=a+b&p=1", "", false, "", 0},  // raw "+"
        RequestCase{sim::Site::Lesou, "GET", "/search.php?act=result&keyword=abc", "", false, "", 0},
        RequestCase{sim::Site::Lesou, "GET", "/search.php?wd=\xE4\xB8\xAD&p=1", "", false, "", 0},  // raw UTF-8
        RequestCase{sim::Site::H31bt, "GET", "/bt.aspx?key=abc&page=1", "", false, "", 0},
        RequestCase{sim::Site::Cili, "GET", "/search.php?act=result&keyword=abc&p=2", "", false, "", 0},
        RequestCase{sim::Site::Cili, "GET", "/", "", false, "", 0},
        RequestCase{sim::Site::BtFactory, "GET", "/search/abc", "", false, "", 0},
        RequestCase{sim::Site::BtFactory, "GET", "/search/a/b/currentPage/1", "", false, "", 0},
        RequestCase{sim::Site::ResourceSea, "GET", "/gougou/?q=abc", "", false, "", 0},
        RequestCase{sim::Site::ResourceSea, "POST", "/gougou/", "k=abc", false, "", 0},
        RequestCase{sim::Site::ResourceSea, "POST", "/gougou/", "q=a&x=1", false, "", 0}));

}  // namespace
}  // namespace musha::sim
