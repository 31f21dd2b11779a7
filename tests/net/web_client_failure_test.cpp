// SPDX-License-Identifier: GPL-3.0-or-later
// Bodies as received, and every way a call can fail or be cut short: each ends in an empty or
// shortened result and the call returns. Short limits stand in for the real 18 s ones.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "net/page_fetch.h"
#include "net/web_client.h"
#include "raw_http_server.h"

namespace musha {
namespace {

using namespace std::chrono_literals;
using testing::Reply;
using testing::RawHttpServer;

const HttpLimits kShort{.connectTimeout = 300ms, .stallTimeout = 400ms, .totalTimeout = 1500ms,
                            .maxBodyBytes = 1u << 20};
// Each bound alone: the other time-outs are far away, so only the one under test can end the call. The
// replies go on after the bound has passed, so a result without their late bytes shows that it did.
const HttpLimits kStallOnly{.connectTimeout = 300ms, .stallTimeout = 400ms, .totalTimeout = 600s};
const HttpLimits kTotalOnly{.connectTimeout = 300ms, .stallTimeout = 600s, .totalTimeout = 1500ms};
const HttpLimits kCapOnly{.maxBodyBytes = 1u << 20};
const HttpLimits kConnectOnly{.connectTimeout = 300ms, .stallTimeout = 600s, .totalTimeout = 600s};

TEST(Body, WithZeroByteComesBackWholeAsBytesAndCutAsText) {
    const std::string body("ab\0cd", 5);
    RawHttpServer server({{"/z", Reply{.body = body}}});
    const std::string address = server.address("/z");
    EXPECT_EQ(WebClient{}.fetchBytes(address), body);
    EXPECT_EQ(WebClient{}.fetchText(address), "ab");
    EXPECT_EQ(xmlHttpGet(address), "ab");
    EXPECT_EQ(plainHttpGet(address), body);
}

TEST(Body, OfAnErrorStatusIsReturnedLikeAnyOther) {
    RawHttpServer server({{"/gone", Reply{.head = "HTTP/1.1 500 Oops\r\n", .body = "error page"}}});
    EXPECT_EQ(WebClient{}.fetchText(server.address("/gone")), "error page");
}

struct CutCase {
    std::string name;
    Reply reply;
    HttpLimits limits;
    std::string expectedStart;  // the result starts with this ...
    std::size_t maxSize;        // ... and is no longer than this

    friend void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }
};

class CutShort : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutShort, KeepsWhatWasReadAndReturns) {
    const CutCase& c = GetParam();
    RawHttpServer server({{"/r", c.reply}});
    const Bytes body = WebClient{c.limits}.fetchBytes(server.address("/r"));
    EXPECT_TRUE(body.starts_with(c.expectedStart)) << body.substr(0, 40);
    EXPECT_LE(body.size(), c.maxSize);
}

const std::string kBigBody = [] {
    std::string body(3u << 20, 'b');
    for (std::size_t i = 0; i < body.size(); i += 4096) body[i] = static_cast<char>('0' + i / 4096 % 10);
    return body;
}();

INSTANTIATE_TEST_SUITE_P(
    Replies, CutShort,
    ::testing::Values(CutCase{"EmptyBody", Reply{.body = ""}, kShort, "", 0},
                      CutCase{"StallAfterHeaders",
                              Reply{.body = "0123456789", .then = Reply::Then::Stall, .tail = "late", .pause = 4s},
                              kStallOnly, "0123456789", 10},
                      CutCase{"SilentServerEndsAtStallTimeOut", Reply{.body = "late", .delay = 4s}, kStallOnly, "", 0},
                      CutCase{"TrickleEndsAtTotalTimeOut",
                              Reply{.body = "abc", .then = Reply::Then::Trickle, .tail = std::string(120, 'x')},
                              kTotalOnly, "abcxx", 100},
                      CutCase{"BodyOverTheCap", Reply{.body = kBigBody}, kCapOnly, kBigBody.substr(0, 1u << 20),
                              1u << 20}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

TEST(Failure, AddressesThatCannotBeReachedGiveEmptyResults) {
    const testing::FullListener neverAccepts;
    RawHttpServer bystander({});
    for (const std::string& address : {
             "http://127.0.0.1:" + std::to_string(testing::closedPort()) + "/refused",
             "http://127.0.0.1:" + std::to_string(neverAccepts.port()) + "/connect-time-out",
             std::string("http://127.0.0.1:70000/port-out-of-range"),
             "http://user@127.0.0.1:" + std::to_string(bystander.port()) + "/not-a-plain-host",
         }) {
        SCOPED_TRACE(address);
        std::string headers = "stale";
        EXPECT_EQ(WebClient{kConnectOnly}.fetchBytes(address, "POST", std::nullopt, "", "q=1", &headers), "");
        EXPECT_EQ(headers, "");
        EXPECT_EQ(xmlHttpGet(address, std::nullopt, kConnectOnly), "");
        EXPECT_EQ(plainHttpGet(address, std::nullopt, kConnectOnly), "");
    }
    EXPECT_TRUE(bystander.requests().empty());
}

}  // namespace
}  // namespace musha
