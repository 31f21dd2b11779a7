// SPDX-License-Identifier: GPL-3.0-or-later
// The two simple fetches: what they send, and the check-in address with its "#".
#include <gtest/gtest.h>

#include <string>

#include "net/page_fetch.h"
#include "raw_http_server.h"

namespace musha {
namespace {

using testing::Reply;
using testing::RawHttpServer;

// Each test starts a RawHttpServer with one route, makes a single fetch and compares the exact
// request bytes it recorded, so any change in the method line, protocol version or headers shows
// up.
TEST(PlainHttpGet, SendsTheCheckInWithoutItsHash) {
    RawHttpServer server({{"/client", Reply{.body = "ok"}}});
    EXPECT_EQ(plainHttpGet(server.address("/client?v=130805&c=718364927146&so=0&t=#")), "ok");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The query ends at "t=" because the trailing "#" is not sent; plainHttpGet speaks HTTP/1.0
    // with a fixed User-Agent.
    EXPECT_EQ(requests[0],
              "GET /client?v=130805&c=718364927146&so=0&t= HTTP/1.0\r\n"
              "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"
              "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"
              "Accept: */*\r\n\r\n");
}

TEST(XmlHttpGet, SendsAPlainGet) {
    RawHttpServer server({{"/list", Reply{.body = "page"}}});
    EXPECT_EQ(xmlHttpGet(server.address("/list?q=a b")), "page");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The space in the query goes out as %20, and xmlHttpGet sends only the Host and Accept
    // headers.
    EXPECT_EQ(requests[0], "GET /list?q=a%20b HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                               "\r\nAccept: */*\r\n\r\n");
}

}  // namespace
}  // namespace musha
