// SPDX-License-Identifier: GPL-3.0-or-later
// An answer that is still arriving when the request's time is up, over real HTTP on loopback: what came
// is a part of a feed that does not read, and the source is said to have timed out, not to have failed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "raw_http_server.h"
#include "sources/source_pipeline.h"
#include "sources/torznab_source.h"

namespace musha {
namespace {

using namespace std::chrono_literals;
using testing::RawHttpServer;
using testing::Reply;

TEST(CutAnswer, AFeedTricklingPastTheTotalLimitTimesOut) {
    const std::string feed =
        "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><item><title>one</title>"
        "<link>magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567</link></item></channel></rss>";
    const std::size_t half = feed.find("<item>") + 10;  // inside the first item: no tag of it closed
    // A byte every 50 ms: the rest would take seconds, far past the limit below, and never a stall.
    RawHttpServer endpoint({{"/api", Reply{.body = feed.substr(0, half), .then = Reply::Then::Trickle,
                                           .tail = feed.substr(half) + std::string(200, ' ')}}});
    TorznabEndpoint named;
    named.key = "j";
    named.apiKey = "k";
    const Source source = torznabSource(named, *endpointAddress(endpoint.address("/api")), "test.toml");
    FetchSettings settings;
    settings.limits.totalTimeout = 1s;

    const SourceResult result =
        runSourceWorker(sourceRequest(source, 0, CycleKind::NewSearch, "1", "abc"), source, settings);

    EXPECT_TRUE(result.rows.empty());
    EXPECT_EQ(result.outcome.kind, OutcomeKind::TimedOut) << describeOutcome(result.outcome);
    EXPECT_NE(result.outcome.error.find("timed out"), std::string::npos) << result.outcome.error;
}

}  // namespace
}  // namespace musha
