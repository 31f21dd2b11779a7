// SPDX-License-Identifier: GPL-3.0-or-later
// The real default bounds: a server that goes silent after its headers holds a call for the 18 s
// stall time-out, no longer, and what arrived before is kept.
#include <gtest/gtest.h>

#include <chrono>

#include "net/page_fetch.h"
#include "net/web_client.h"
#include "raw_http_server.h"

namespace musha {
namespace {

using testing::Reply;
using testing::RawHttpServer;

TEST(RealLimits, SilentServerEndsTheCallWithWhatArrived) {
    const Reply stall{.body = "partial", .then = Reply::Then::Stall, .tail = "late", .pause = std::chrono::seconds(30)};
    RawHttpServer server({{"/stall", stall}});
    EXPECT_EQ(WebClient{}.fetchBytes(server.address("/stall")), "partial");
}

}  // namespace
}  // namespace musha
