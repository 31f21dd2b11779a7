// SPDX-License-Identifier: GPL-3.0-or-later
// Address splitting, the URL handed to libcurl, and the header block: pure functions, no network.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "net/address_rules.h"
#include "net/header_block.h"
#include "net/local_hosts.h"
#include "net/request_url.h"
#include "net/secret_free_address.h"
#include "net/web_client.h"

namespace musha {
namespace {

struct SplitCase {
    std::string address;
    std::string host;
    int port;
    std::string path;

    friend void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.address; }
};

class AddressSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(AddressSplit, GivesHostPortAndPath) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(hostOf(c.address), c.host);
    EXPECT_EQ(portOf(c.address), c.port);
    EXPECT_EQ(pathOf(c.address), c.path);
}

INSTANTIATE_TEST_SUITE_P(Addresses, AddressSplit,
                         ::testing::Values(SplitCase{"http://Srv:81/a/b?x=1", "srv", 81, "/a/b?x=1"},
                                           SplitCase{"Srv:81/a/b?x=1", "srv", 81, "/a/b?x=1"},
                                           SplitCase{"HTTP://Host", "host", 80, "/"},
                                           SplitCase{"host/", "host", 80, "/"},
                                           SplitCase{"srv:8080", "srv", 8080, "/"},
                                           SplitCase{"http://srv:/p", "srv", 80, "/p"},
                                           SplitCase{"srv/a:b/c", "srv", 80, "/a:b/c"},
                                           // a host that also occurs inside "http://" still splits right
                                           SplitCase{"http://h/x", "h", 80, "/x"},
                                           SplitCase{"http://tp:82/y?z", "tp", 82, "/y?z"},
                                           SplitCase{"https://News.example/v.txt", "news.example", 443, "/v.txt"},
                                           SplitCase{"HTTPS://srv:8443", "srv", 8443, "/"},
                                           SplitCase{"https://srv:/p", "srv", 443, "/p"}));

struct UrlCase {
    std::string address;
    std::optional<std::string> url;

    friend void PrintTo(const UrlCase& c, std::ostream* out) { *out << c.address; }
};

class CurlUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(CurlUrl, EscapesOnlyWhatCannotStandOnTheRequestLine) { EXPECT_EQ(curlUrlOf(GetParam().address), GetParam().url); }

INSTANTIATE_TEST_SUITE_P(
    Addresses, CurlUrl,
    ::testing::Values(UrlCase{"Srv:81/a b?q=\xD6\xD0#f", "http://srv:81/a%20b?q=%D6%D0%23f"},
                      UrlCase{"http://srv/%41\t\x7F?a=\"<>\"", "http://srv/%41%09%7F?a=\"<>\""},
                      UrlCase{"http://srv:80/x", "http://srv/x"},
                      UrlCase{"https://News.example/v.txt", "https://news.example/v.txt"},
                      UrlCase{"https://srv:443/x", "https://srv/x"},
                      UrlCase{"https://srv:80/x", "https://srv:80/x"},
                      UrlCase{"https://user@srv/", std::nullopt},
                      UrlCase{"http://user@srv/", std::nullopt},
                      UrlCase{"http://srv:70000/", std::nullopt},
                      UrlCase{"http:///x", std::nullopt}));

TEST(HeaderBlock, AddressCannotAddHeaderLines) {
    EXPECT_EQ(headerBlockOf("http://srv/a\r\nX-Evil: 1", "Accept: */*\r\nAccept-Language: en\r\n"),
              "Accept: */*\r\nAccept-Language: en\r\nReferer: http://srv/a%0D%0AX-Evil: 1\r\n");
}

TEST(HeaderBlock, CurlListKeepsEmptyValuesAndDropsNonHeaders) {
    EXPECT_EQ(curlHeaderLines("A: 1\r\nX-Empty:\r\nno colon here\r\n\r\nB:2"),
              (std::vector<std::string>{"A: 1", "X-Empty;", "B:2", "Expect:"}));
}

TEST(AddressRules, PlainHosts) {
    for (const char* good : {"a", "a.b", "a-b.c", "127.0.0.1", "x.invalid:1", "x:65535"}) EXPECT_TRUE(isPlainHost(good)) << good;
    for (const char* bad : {"", ":80", "a:", "a:0", "a:+1", "-a.b", "a..b", "a b", "a/b", "a@b", "[::1]", "a.b.", "http://a"})
        EXPECT_FALSE(isPlainHost(bad)) << bad;
}

// An address a message quotes keeps everything but the secrets a user may have written into it.
struct QuotedCase {
    std::string address;
    std::string quoted;

    friend void PrintTo(const QuotedCase& c, std::ostream* out) { *out << c.address; }
};

class QuotedAddress : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(QuotedAddress, ShowsNoSecret) { EXPECT_EQ(secretFreeAddress(GetParam().address), GetParam().quoted); }

INSTANTIATE_TEST_SUITE_P(
    Addresses, QuotedAddress,
    ::testing::Values(
        QuotedCase{"http://j.example:9117/api", "http://j.example:9117/api"},
        QuotedCase{"http://me:hunter2@j.example/api", "http://me:…@j.example/api"},
        QuotedCase{"HTTPS://TOKEN@j.example", "HTTPS://…@j.example"},
        QuotedCase{"http://a:b@c@j.example/x@y", "http://a:…@j.example/x@y"},  // the host follows the last @
        QuotedCase{"me:pw@proxy.test:3128", "me:…@proxy.test:3128"},
        QuotedCase{"ftp://u:p@h/?apikey=K", "ftp://u:…@h/?apikey=…"},
        QuotedCase{"http://h/api?t=search&ApiKey=K&q=a", "http://h/api?t=search&ApiKey=…&q=a"},
        QuotedCase{"http://h/api?token=K&access_token=L&passkey=M&x_auth=N&secret=&key=kw",
                   "http://h/api?token=…&access_token=…&passkey=…&x_auth=…&secret=…&key=kw"},
        QuotedCase{"http://h/p#api_key=K&tab=1", "http://h/p#api_key=…&tab=1"},
        QuotedCase{"http://h/p?password=K#x", "http://h/p?password=…#x"},
        QuotedCase{"h/x?token=K&u=http://z", "h/x?token=…&u=http://z"},  // a "://" in the query is no scheme
        QuotedCase{"http://h/path@with:colon?q=1", "http://h/path@with:colon?q=1"},
        QuotedCase{"", ""}));

// The hosts a preview picture may never come from: this machine and its network, however written.
TEST(LocalNetworkHost, TellsThisMachineAndItsNetworkFromTheWeb) {
    for (const char* local : {"127.0.0.1", "127.9.9.9", "0x7f.1", "2130706433", "0177.0.0.1", "0.0.0.0", "10.1.2.3",
                              "172.16.0.1", "172.31.255.255", "192.168.1.1", "169.254.169.254", "100.64.0.1",
                              "224.0.0.1", "255.255.255.255", "[::1]", "::", "[::ffff:127.0.0.1]", "::ffff:10.0.0.1",
                              "[::ffff:7f00:1]", "fe80::1", "fe80::1%eth0", "fd00::5", "fc00::1", "fec0::1", "ff02::1",
                              "64:ff9b::c0a8:101", "localhost", "LOCALHOST.", "a.localhost", "printer.local",
                              "nas.lan", "db.internal", "router.home.arpa", "intranet", "", "[]", "[::1"})
        EXPECT_TRUE(isLocalNetworkHost(local)) << local;
    for (const char* remote : {"img.example.org", "8.8.8.8", "172.32.0.1", "100.128.0.1", "192.169.0.1", "1.1.1.1.",
                               "[2606:4700::1111]", "2001:db8::1", "::ffff:8.8.8.8", "localhost.example.com",
                               "xn--fiqs8s.example"})
        EXPECT_FALSE(isLocalNetworkHost(remote)) << remote;
}

}  // namespace
}  // namespace musha
