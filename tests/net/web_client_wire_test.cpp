// SPDX-License-Identifier: GPL-3.0-or-later
// The exact bytes a WebClient request puts on the wire: request line, header block, body.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "net/web_client.h"
#include "raw_http_server.h"

namespace musha {
namespace {

using testing::RawHttpServer;

// The User-Agent line every expected request carries right after its Host line; the test puts it
// there itself rather than through any $ token.
constexpr const char* kAgentLine = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n";
// The default Accept line that expand puts in for $ACCEPT; the cases expect it to be left out only
// when the caller's own headers hold a line reading "accept: " in any case.
constexpr const char* kAcceptLine =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";

// One request to send and the bytes it must produce: method, extraHeaders, body, target and
// withScheme go into fetchBytes, while requestLine, headerLines and sentBody build the single
// request the server must have recorded.
struct WireCase {
    std::string name;
    std::string method;
    std::string extraHeaders;
    std::string body;
    std::string target;       // appended to "127.0.0.1:<port>"
    bool withScheme = true;   // address starts with "http://"
    std::string requestLine;  // expected, without CR LF
    std::string headerLines;  // expected after Host and User-Agent; $ACCEPT, $REFERER and $LANG stand for
                              // the default lines, $FORM for the form lines of the body, $ADDRESS for
                              // the address as given
    std::string sentBody;     // expected body bytes

    // A failing case is printed by its name alone, so gtest does not dump its fields, one of which
    // holds a body of over 2 MiB.
    friend void PrintTo(const WireCase& c, std::ostream* out) { *out << c.name; }
};

std::string expand(std::string text, const std::string& address, std::size_t bodySize) {
    const auto replace = [&text](const std::string& token, const std::string& by) {
        // The next search starts after the text just put in, so a replacement that holds its own
        // token is not expanded again and again without end.
        for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size())) {
            text.replace(at, token.size(), by);
        }
    };
    replace("$ACCEPT", kAcceptLine);
    replace("$REFERER", "Referer: $ADDRESS\r\n");
    replace("$LANG", "Accept-Language: zh-cn\r\n");
    // bodySize counts bytes, zero bytes included, so the five-byte body of BodyWithZeroByte gives
    // Content-Length: 5.
    replace("$FORM", "Content-Length: " + std::to_string(bodySize) +
                         "\r\nContent-Type: application/x-www-form-urlencoded\r\n");
    replace("$ADDRESS", address);
    return text;
}

class WireBytes : public ::testing::TestWithParam<WireCase> {};

TEST_P(WireBytes, AreExactlyTheRequestOfTheCaller) {
    const WireCase& c = GetParam();
    RawHttpServer server({});
    // The port is only known once the server runs, so Host and the address are built from it here
    // rather than written in the cases.
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
    const std::string address = (c.withScheme ? "http://" : "") + hostPort + c.target;

    WebClient{}.fetchBytes(address, c.method, std::nullopt, c.extraHeaders, c.body);

    const auto requests = server.requests();
    // ASSERT ends the case here when no request arrived, before requests[0] is read; more than one
    // recorded request fails too.
    ASSERT_EQ(requests.size(), 1u);
    // Host and User-Agent are expected as the first two header lines of every case, before the
    // caller's lines and the defaults; an empty line then ends the headers and the body follows
    // byte for byte.
    EXPECT_EQ(requests[0], c.requestLine + "\r\nHost: " + hostPort + "\r\n" + kAgentLine +
                               expand(c.headerLines, address, c.sentBody.size()) + "\r\n" + c.sentBody);
}

// The three default lines in the order they must appear: Accept, Referer, Accept-Language.
const std::string kDefaults = "$ACCEPT$REFERER$LANG";
// 2u << 20 is 2,097,152 letters, so with "q=" the body is 2,097,154 bytes long.
const std::string kLargeForm = "q=" + std::string(2u << 20, 'a');  // large enough for libcurl to want "Expect"

// Per the cases, a method equal to POST in any letter case is sent as written, and any other
// method, the empty one included, goes out as GET with no body. A POST with an empty body gets no
// form headers. The last lambda names each test after its case, so names must stay unique and be
// valid test names.
INSTANTIATE_TEST_SUITE_P(
    Requests, WireBytes,
    ::testing::Values(
        WireCase{"Get", "GET", "", "", "/a/b?x=1", true, "GET /a/b?x=1 HTTP/1.1", kDefaults, ""},
        WireCase{"LowerCasePostKeptAsWritten", "post", "", "q=abc", "/form", true, "post /form HTTP/1.1",
                 kDefaults + "$FORM", "q=abc"},
        WireCase{"UpperCasePost", "POST", "", "q=abc", "/form", true, "POST /form HTTP/1.1", kDefaults + "$FORM",
                 "q=abc"},
        WireCase{"PutBecomesGet", "PUT", "", "q=abc", "/p", true, "GET /p HTTP/1.1", kDefaults, ""},
        WireCase{"HeadBecomesGet", "HEAD", "", "", "/p", true, "GET /p HTTP/1.1", kDefaults, ""},
        WireCase{"EmptyMethodBecomesGet", "", "", "", "/p", true, "GET /p HTTP/1.1", kDefaults, ""},
        WireCase{"PostWithoutBodyHasNoFormHeaders", "Post", "", "", "/form", true, "Post /form HTTP/1.1",
                 kDefaults, ""},
        WireCase{"GetSendsNoBody", "GET", "", "q=abc", "/form", true, "GET /form HTTP/1.1", kDefaults, ""},
        WireCase{"BodyWithZeroByte", "POST", "", std::string("a\0b\r\n", 5), "/form", true,
                 "POST /form HTTP/1.1", kDefaults + "$FORM", std::string("a\0b\r\n", 5)},
        WireCase{"LargeBodyWithoutExpect", "POST", "", kLargeForm, "/form", true, "POST /form HTTP/1.1",
                 kDefaults + "$FORM", kLargeForm},
        WireCase{"LowerCaseAcceptSuppressesDefault", "GET", "accept: text/html\r\n", "", "/p", true,
                 "GET /p HTTP/1.1", "accept: text/html\r\n$REFERER$LANG", ""},
        WireCase{"AcceptWithoutBlankKeepsDefault", "GET", "Accept:text/html\r\n", "", "/p", true,
                 "GET /p HTTP/1.1", "Accept:text/html\r\n" + kDefaults, ""},
        WireCase{"CallerRefererAndLanguageWin", "GET", "REFERER: http://else/\r\nAccept-Language: en\r\n", "",
                 "/p", true, "GET /p HTTP/1.1", "REFERER: http://else/\r\nAccept-Language: en\r\n$ACCEPT", ""},
        WireCase{"CallerLinesComeFirst", "POST", "Cookie: a=1\r\nX-Empty:\r\n", "q=abc", "/form", true,
                 "POST /form HTTP/1.1", "Cookie: a=1\r\nX-Empty:\r\n" + kDefaults + "$FORM", "q=abc"},
        WireCase{"RefererKeepsSchemeAndQuery", "GET", "", "", "/s?kw=%E4%B8%AD&p=2", true,
                 "GET /s?kw=%E4%B8%AD&p=2 HTTP/1.1", kDefaults, ""},
        WireCase{"AddressWithoutScheme", "GET", "", "", "/s?q=1", false, "GET /s?q=1 HTTP/1.1", kDefaults, ""},
        WireCase{"NoPathMeansSlash", "GET", "", "", "", true, "GET / HTTP/1.1", kDefaults, ""},
        WireCase{"BlankAndGbkEscapedOnRequestLineOnly", "POST", "", "q=a b", "/s?q=a b\xD6\xD0", true,
                 "POST /s?q=a%20b%D6%D0 HTTP/1.1", kDefaults + "$FORM", "q=a b"},
        WireCase{"DotSegmentsSentAsWritten", "GET", "", "", "/a/../b/./c", true, "GET /a/../b/./c HTTP/1.1",
                 kDefaults, ""}),
    [](const ::testing::TestParamInfo<WireCase>& info) { return info.param.name; });

}  // namespace
}  // namespace musha
