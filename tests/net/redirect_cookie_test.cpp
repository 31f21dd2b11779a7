// SPDX-License-Identifier: GPL-3.0-or-later
// Redirects (followed, at most 10, http and https only), the process-wide cookie store, the response
// header block, and the proxy of a call.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "net/page_fetch.h"
#include "net/web_client.h"
#include "raw_http_server.h"

namespace musha {
namespace {

using testing::Reply;
using testing::RawHttpServer;

// Builds a redirect reply. extraLines, each ending in CRLF, go between the status line and
// Location. The body "moved" lets a test see whether a redirect was returned instead of followed.
Reply redirectTo(const std::string& location, const std::string& status = "302 Found",
                 const std::string& extraLines = "") {
    return Reply{.head = "HTTP/1.1 " + status + "\r\n" + extraLines + "Location: " + location + "\r\n",
                 .body = "moved"};
}

std::string firstLine(const std::string& request) { return request.substr(0, request.find("\r\n")); }

// Cookies of these tests live under /jar, so they never show up in the requests of other tests.
TEST(Redirect, IsFollowedWithTheCookieItSet) {
    // The cookie comes on the redirect itself, so the follow-up request must already carry it.
    RawHttpServer server({{"/jar/login", redirectTo("/jar/home", "302 Found", "Set-Cookie: sid=abc; Path=/jar\r\n")},
                          {"/jar/home", Reply{.body = "welcome"}},
                          {"/jar/later", Reply{.body = "again"}}});
    std::string headers;
    EXPECT_EQ(WebClient{}.fetchText(server.address("/jar/login"), "GET", std::nullopt, "", "", &headers),
              "welcome");
    // Only the head of the last response comes back, without its blank line; the 302's head is not
    // included.
    EXPECT_EQ(headers, "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n");

    // The store outlives the call: an unrelated later call, by another route, sends the cookie too.
    EXPECT_EQ(xmlHttpGet(server.address("/jar/later")), "again");
    const auto requests = server.requests();
    // The three requests are login, home and later: the redirect was followed exactly once.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(firstLine(requests[1]), "GET /jar/home HTTP/1.1");
    // Both the followed redirect and the unrelated xmlHttpGet send the cookie.
    for (const std::size_t i : {1u, 2u}) EXPECT_NE(requests[i].find("\r\nCookie: sid=abc\r\n"), std::string::npos);
}

TEST(Redirect, CookieStoreIsSafeAcrossThreads) {
    std::map<std::string, Reply> routes;
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        routes["/jar/t" + n] = redirectTo("/jar/u" + n, "302 Found", "Set-Cookie: t" + n + "=" + n + "; Path=/jar\r\n");
        routes["/jar/u" + n] = Reply{.body = n};
    }
    RawHttpServer server(routes);
    std::vector<std::string> bodies(8);
    {
        // The jthreads join when this block ends, so bodies is read only after all eight calls
        // have finished.
        std::vector<std::jthread> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([&, i] { bodies[i] = WebClient{}.fetchText(server.address("/jar/t" + std::to_string(i))); });
        }
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bodies[i], std::to_string(i));
    for (const std::string& request : server.requests()) {
        // Only the follow-up of thread 5 is checked for its own cookie.
        if (request.starts_with("GET /jar/u5 ")) {
            EXPECT_NE(request.find("t5=5"), std::string::npos);
        }
    }
}

struct HopCase {
    std::string name;
    std::string start;
    std::string body;
    // The number of requests the server should have recorded.
    std::size_t requests;

    friend void PrintTo(const HopCase& c, std::ostream* out) { *out << c.name; }
};

class RedirectChain : public ::testing::TestWithParam<HopCase> {};

TEST_P(RedirectChain, FollowsAtMostTenRedirects) {
    std::map<std::string, Reply> routes;
    // /hop0 to /hop10 each redirect to the next, and /hop11 answers "end". From /hop1 that is ten
    // redirects and eleven requests. From /hop0 there are eleven redirects, of which ten are
    // followed, so the last request is /hop10 and the result is empty rather than its "moved"
    // body.
    for (int i = 0; i < 11; ++i) routes["/hop" + std::to_string(i)] = redirectTo("/hop" + std::to_string(i + 1));
    routes["/hop11"] = Reply{.body = "end"};
    RawHttpServer server(routes);
    EXPECT_EQ(WebClient{}.fetchText(server.address(GetParam().start)), GetParam().body);
    EXPECT_EQ(server.requests().size(), GetParam().requests);
}

INSTANTIATE_TEST_SUITE_P(Chains, RedirectChain,
                         ::testing::Values(HopCase{"TenAreFollowed", "/hop1", "end", 11},
                                           HopCase{"TheEleventhIsNot", "/hop0", "", 11}),
                         [](const ::testing::TestParamInfo<HopCase>& info) { return info.param.name; });

TEST(Redirect, NeverLeavesHttp) {
    const std::string secret = ::testing::TempDir() + std::to_string(getpid()) + "-musha_redirect_secret.txt";
    std::ofstream(secret) << "local secret";
    RawHttpServer elsewhere({});
    const std::string ftp = "ftp://127.0.0.1:" + std::to_string(elsewhere.port()) + "/";
    RawHttpServer server({{"/to-file", redirectTo("file://" + secret)}, {"/to-ftp", redirectTo(ftp)}});

    // Neither entry point may return the local file's contents.
    EXPECT_EQ(WebClient{}.fetchText(server.address("/to-file")).find("secret"), std::string::npos);
    EXPECT_EQ(xmlHttpGet(server.address("/to-file")).find("secret"), std::string::npos);
    WebClient{}.fetchText(server.address("/to-ftp"));
    EXPECT_TRUE(elsewhere.requests().empty());
    std::remove(secret.c_str());
}

struct PostRedirectCase {
    std::string method;
    std::string status;
    std::string followUp;  // the start of the second request

    friend void PrintTo(const PostRedirectCase& c, std::ostream* out) { *out << c.method << " " << c.status; }
};

class PostRedirect : public ::testing::TestWithParam<PostRedirectCase> {};

TEST_P(PostRedirect, FollowUpIsAWholeRequest) {
    RawHttpServer server({{"/post", redirectTo("/done", GetParam().status)}, {"/done", Reply{.body = "ok"}}});
    // The request is sent with the body "q=abc", whose Content-Length is 5.
    EXPECT_EQ(WebClient{}.fetchText(server.address("/post"), GetParam().method, std::nullopt, "", "q=abc"), "ok");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string& followUp = requests[1];
    EXPECT_TRUE(followUp.starts_with(GetParam().followUp)) << followUp;
    // A body goes with its form headers or not at all.
    const bool hasBody = followUp.ends_with("\r\n\r\nq=abc");
    // Content-Length: 5 appears exactly when the follow-up carries the body.
    EXPECT_EQ(followUp.find("Content-Length: 5\r\n") != std::string::npos, hasBody) << followUp;
    // Per the cases below, 302 and 303 turn POST into a bodiless GET, 307 keeps POST and its body,
    // and a lowercase "post" is repeated as it stands, with its body.
    EXPECT_EQ(hasBody, !GetParam().followUp.starts_with("GET")) << followUp;
}

INSTANTIATE_TEST_SUITE_P(Posts, PostRedirect,
                         ::testing::Values(PostRedirectCase{"POST", "302 Found", "GET /done HTTP/1.1"},
                                           PostRedirectCase{"POST", "303 See Other", "GET /done HTTP/1.1"},
                                           PostRedirectCase{"POST", "307 Temporary Redirect", "POST /done HTTP/1.1"},
                                           PostRedirectCase{"post", "302 Found", "post /done HTTP/1.1"}),
                         [](const ::testing::TestParamInfo<PostRedirectCase>& info) {
                             // Names such as POST302 and post302 stay distinct because the method
                             // keeps its case.
                             return info.param.method + info.param.status.substr(0, 3);
                         });

TEST(Proxy, PassedProxyCarriesTheRequest) {
    // The route is keyed by the absolute target, as a proxy receives it; the server's route key
    // drops the query.
    RawHttpServer proxy({{"http://far.invalid/page", Reply{.body = "via proxy"}}});
    const std::string proxyAddress = "127.0.0.1:" + std::to_string(proxy.port());
    EXPECT_EQ(WebClient{}.fetchText("http://far.invalid/page?x=1", "GET", proxyAddress), "via proxy");
    EXPECT_EQ(xmlHttpGet("far.invalid/page", proxyAddress), "via proxy");
    // The trailing "#" is dropped before the request goes out, or the route key would not match.
    EXPECT_EQ(plainHttpGet("far.invalid/page#", proxyAddress), "via proxy");
    const auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(firstLine(requests[0]), "GET http://far.invalid/page?x=1 HTTP/1.1");
    // The call also sends its own address as the Referer.
    EXPECT_NE(requests[0].find("\r\nReferer: http://far.invalid/page?x=1\r\n"), std::string::npos);
}

TEST(Proxy, EmptyProxyMeansDirect) {
    RawHttpServer server({{"/direct", Reply{.body = "direct"}}});
    // An empty proxy string is treated like no proxy: the request goes straight to the server.
    EXPECT_EQ(WebClient{}.fetchText(server.address("/direct"), "GET", std::string()), "direct");
}

}  // namespace
}  // namespace musha
