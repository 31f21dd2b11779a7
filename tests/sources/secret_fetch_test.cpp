// SPDX-License-Identifier: GPL-3.0-or-later
// A source's key goes to its own host only, over real HTTP on loopback: the requests carrying it name no
// query in their Referer, and an endpoint that redirects them to another host fails the source there
// (its search and its capabilities alike) without that host ever receiving the key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raw_http_server.h"
#include "sources/source_pipeline.h"
#include "sources/torznab_source.h"

namespace musha {
namespace {

using testing::RawHttpServer;
using testing::Reply;

constexpr std::string_view kKey = "TOPSECRET-k3y";

Source endpointAt(const RawHttpServer& server) {
    const std::optional<EndpointAddress> address = endpointAddress(server.address("/api"));
    TorznabEndpoint endpoint;
    endpoint.key = "j";
    endpoint.apiKey = std::string(kKey);
    return torznabSource(endpoint, *address, "test.toml");
}

Reply redirectTo(const std::string& location) {
    return Reply{.head = "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\n", .body = "moved"};
}

const std::string kFeed =
    "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><item><title>one</title>"
    "<link>magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567</link></item></channel></rss>";

bool holdsKey(const std::string& request) { return request.find(kKey) != std::string::npos; }

std::string refererOf(const std::string& request) {
    const std::size_t at = request.find("\r\nReferer: ");
    if (at == std::string::npos) return "";
    return request.substr(at + 2, request.find("\r\n", at + 2) - at - 2);
}

// Every request `server` received: none holds the key, and none got as far as a request line.
void expectUntouched(const RawHttpServer& server) {
    for (const std::string& request : server.requests()) {
        EXPECT_FALSE(holdsKey(request)) << request;
        EXPECT_EQ(request, "") << "a request reached the other host";
    }
}

TEST(SecretFetch, SearchRedirectedToAnotherHostFailsWithoutSendingTheKeyThere) {
    RawHttpServer elsewhere({{"/take", Reply{.body = kFeed}}});
    RawHttpServer endpoint({{"/api", redirectTo(elsewhere.address("/take"))}});
    const Source source = endpointAt(endpoint);
    const SourceRequest request = sourceRequest(source, 0, CycleKind::NewSearch, "1", "abc");

    const SourceResult result = runSourceWorker(request, source, FetchSettings{});

    EXPECT_TRUE(result.rows.empty());
    EXPECT_EQ(result.outcome.kind, OutcomeKind::Failed) << describeOutcome(result.outcome);
    EXPECT_NE(result.failure.find("redirect to another host refused"), std::string::npos) << result.failure;
    EXPECT_EQ(result.failure.find(kKey), std::string::npos) << result.failure;
    expectUntouched(elsewhere);
    const std::vector<std::string> asked = endpoint.requests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(holdsKey(asked[0].substr(0, asked[0].find("\r\n"))));  // the key is in the request line only
    EXPECT_EQ(refererOf(asked[0]), "Referer: " + endpoint.address("/api"));
}

TEST(SecretFetch, CapsRedirectedToAnotherHostSayNothingAndSendNoKeyThere) {
    RawHttpServer elsewhere({{"/take", Reply{.body = "<caps><limits max=\"50\" default=\"50\"/></caps>"}}});
    RawHttpServer endpoint({{"/api", redirectTo(elsewhere.address("/take"))}});
    const CapsReading caps = askCaps(endpointAt(endpoint), FetchSettings{});

    EXPECT_FALSE(caps.rows.has_value());
    EXPECT_NE(caps.problem.find("redirect to another host refused"), std::string::npos) << caps.problem;
    expectUntouched(elsewhere);
    ASSERT_EQ(endpoint.requests().size(), 1u);
    EXPECT_EQ(refererOf(endpoint.requests()[0]), "Referer: " + endpoint.address("/api"));
}

TEST(SecretFetch, RedirectOnTheEndpointsOwnHostIsFollowed) {
    RawHttpServer endpoint({{"/api", redirectTo("/api/v2")}, {"/api/v2", Reply{.body = kFeed}}});
    const Source source = endpointAt(endpoint);
    const SourceResult result =
        runSourceWorker(sourceRequest(source, 0, CycleKind::NewSearch, "1", "abc"), source, FetchSettings{});

    EXPECT_EQ(result.outcome.kind, OutcomeKind::Rows) << describeOutcome(result.outcome);
    ASSERT_EQ(result.rows.size(), 1u);
    const std::vector<std::string> asked = endpoint.requests();
    ASSERT_EQ(asked.size(), 2u);
    for (const std::string& request : asked) EXPECT_FALSE(holdsKey(refererOf(request))) << request;
}

}  // namespace
}  // namespace musha
