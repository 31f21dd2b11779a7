// SPDX-License-Identifier: GPL-3.0-or-later
// What may be sent to a download client, and the pieces of the clients' requests: where each kind's API
// is, the basic authentication line, JSON strings and form values.
#include "clients/sendable_address.h"

#include <gtest/gtest.h>

#include <string>

#include "clients/client_exchange.h"

namespace musha {
namespace {

struct AddressCase {
    std::string address;
    std::optional<std::string> problem;
};

TEST(SendableAddress, OnlyMagnetAndWebLinksWithoutControlCharactersAreSent) {
    const std::string hash = "0123456789abcdef0123456789abcdef01234567";
    for (const AddressCase& c : {
             AddressCase{"magnet:?xt=urn:btih:" + hash + "&dn=a", std::nullopt},
             AddressCase{"MAGNET:?xt=urn:btih:" + hash, std::nullopt},
             AddressCase{"https://site.example/get/1.torrent", std::nullopt},
             AddressCase{"HTTP://site.example/1.torrent", std::nullopt},
             AddressCase{"file:///etc/passwd", "is no magnet: or http(s):// address"},
             AddressCase{"/etc/passwd", "is no magnet: or http(s):// address"},
             AddressCase{"ftp://site.example/1.torrent", "is no magnet: or http(s):// address"},
             AddressCase{"thunder://QUFodHRwOi8vYS5iL2M=", "is no magnet: or http(s):// address"},
             AddressCase{"http:///etc/passwd", "is no magnet: or http(s):// address"},
             AddressCase{"magnet:xt", "is no magnet: or http(s):// address"},
             AddressCase{"magnet:?xt=urn:btih:" + hash + "\n/etc/passwd", "holds a blank or a control character"},
             AddressCase{"magnet:?xt=urn:btih:" + hash + "\r", "holds a blank or a control character"},
             AddressCase{"magnet:?dn=a b", "holds a blank or a control character"},
             AddressCase{std::string("magnet:?dn=\x7f"), "holds a blank or a control character"},
             AddressCase{"", "is empty"},
             AddressCase{"magnet:?dn=" + std::string(5000, 'a'), "is longer than 4096 bytes"},
         }) {
        EXPECT_EQ(sendableAddressProblem(c.address), c.problem) << c.address;
    }
}

TEST(SendableAddress, OnlyASendableMagnetIsAMagnetToSend) {
    EXPECT_TRUE(isSendableMagnet("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"));
    EXPECT_TRUE(isSendableMagnet("MAGNET:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"));
    EXPECT_FALSE(isSendableMagnet("https://t.test/1.torrent"));      // sendable, but no magnet address
    EXPECT_FALSE(isSendableMagnet("magnet:?xt=urn:btih:01 23"));       // a blank
    EXPECT_FALSE(isSendableMagnet("magnet:xt=urn:btih:0123"));         // no "?"
    EXPECT_FALSE(isSendableMagnet("magnet:?xt=urn:btih:0123\nrm"));   // a line feed
}

TEST(SendableAddress, AMagnetsInfoHashIsItsFortyHexDigitsInLowerCase) {
    EXPECT_EQ(magnetInfoHash("magnet:?dn=x&xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567&tr=t"),
              "0123456789abcdef0123456789abcdef01234567");
    EXPECT_EQ(magnetInfoHash("magnet:?xt=urn:btih:YEX6DQDLXISUVHOJ6UM3GNNKPQJWPKEK"), std::nullopt);  // base32
    EXPECT_EQ(magnetInfoHash("magnet:?dn=xt=urn:btih:0123456789abcdef0123456789abcdef01234567"), std::nullopt);
    EXPECT_EQ(magnetInfoHash("https://x/?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"), std::nullopt);
}

TEST(ClientRequestPieces, EachKindsApiIsUnderItsOwnPathUnlessTheUrlNamesOne) {
    struct Case {
        ClientKind kind;
        std::string url;
        std::string apiPath;
        std::string endpoint;
    };
    for (const Case& c : {
             Case{ClientKind::Qbittorrent, "http://h:8080", "/auth/login", "http://h:8080/api/v2/auth/login"},
             Case{ClientKind::Qbittorrent, "http://h:8080/", "/torrents/add", "http://h:8080/api/v2/torrents/add"},
             Case{ClientKind::Qbittorrent, "https://h/qbt/api/v2/", "/auth/login", "https://h/qbt/api/v2/auth/login"},
             Case{ClientKind::Transmission, "http://h:9091", "", "http://h:9091/transmission/rpc"},
             Case{ClientKind::Transmission, "http://h:9091/tr/rpc", "", "http://h:9091/tr/rpc"},
             Case{ClientKind::Aria2, "http://h:6800/", "", "http://h:6800/jsonrpc"},
         }) {
        ClientSettings client;
        client.kind = c.kind;
        client.url = c.url;
        EXPECT_EQ(clientEndpoint(client, c.apiPath), c.endpoint) << c.url;
    }
    EXPECT_EQ(originOf("HTTP://H.example:8080/api/v2"), "http://h.example:8080");
}

TEST(ClientRequestPieces, AuthorizationJsonAndFormValuesAreWrittenExactly) {
    EXPECT_EQ(basicAuthorization("Aladdin", "open sesame"), "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(basicAuthorization("u", "pw"), "Authorization: Basic dTpwdw==");
    EXPECT_EQ(basicAuthorization("u", "p"), "Authorization: Basic dTpw");
    EXPECT_EQ(jsonQuoted("a\"b\\c\n\x01中"), "\"a\\\"b\\\\c\\u000a\\u0001中\"");
    EXPECT_EQ(formEncoded("a b&c=d+é"), "a%20b%26c%3Dd%2B%C3%A9");
    EXPECT_EQ(headerValue("HTTP/1.1 409 Conflict\r\nx-transmission-session-id:  abc \r\n", "X-Transmission-Session-Id"), "abc");
    EXPECT_EQ(headerValue("HTTP/1.1 200 OK\r\n", "Set-Cookie"), std::nullopt);
    EXPECT_EQ(firstLineOf("refused\x1b[31m\nsecond"), "refused[31m");
}

}  // namespace
}  // namespace musha
