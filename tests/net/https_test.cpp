// SPDX-License-Identifier: GPL-3.0-or-later
// Addresses written with https: the request engine speaks TLS to them and checks the server's
// certificate. The server is on loopback with a self-signed certificate made for this test by the
// openssl program; the client trusts it only through HttpLimits::trustedCertificates.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "actions/version_check.h"
#include "config/site_config.h"
#include "net/page_fetch.h"
#include "net/transfer_failure.h"
#include "net/web_client.h"
#include "sources/builtin_sources.h"
#include "sources/source_pipeline.h"

namespace musha {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAnnouncement = "x\xA1\xEF" "4.5\xA1\xEFhttps://news.example/m.zip\xA1\xEF" "a\xA1\xEF" "b";

class HttpsSite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id in the folder name keeps concurrent test processes from overwriting each
        // other's key and certificate.
        folder_ = fs::path(::testing::TempDir()) / ("musha-https-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                                    " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                                    (folder_ / "key.pem").string() + " -out " + (folder_ / "cert.pem").string() +
                                    " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << "openssl could not make a certificate";
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }

    // The server reads cert.pem and key.pem when it is built, which relies on SetUpTestSuite
    // having written them first.
    HttpsSite() : server_((folder_ / "cert.pem").c_str(), (folder_ / "key.pem").c_str()) {
        server_.Get("/v.txt", [this](const httplib::Request&, httplib::Response& res) {
            ++requests_;
            res.set_content(std::string(kAnnouncement), "text/plain");
        });
        // Binding before the thread starts fixes port_ before any test builds an address from it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~HttpsSite() override {
        // stop() makes listen_after_bind return, so the join cannot wait forever.
        server_.stop();
        thread_.join();
    }

    std::string address(std::string_view path) const { return "https://127.0.0.1:" + std::to_string(port_) + std::string(path); }
    // The certificate is self-signed, so the file itself is the only trust anchor the client gets.
    static HttpLimits trusting() {
        HttpLimits limits;
        limits.trustedCertificates = (folder_ / "cert.pem").string();
        return limits;
    }

    static inline fs::path folder_;
    httplib::SSLServer server_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<int> requests_{0};
};

TEST_F(HttpsSite, EveryFetchReadsAnHttpsAddress) {
    EXPECT_EQ(WebClient(trusting()).fetchText(address("/v.txt")), kAnnouncement);
    EXPECT_EQ(xmlHttpGet(address("/v.txt"), std::nullopt, trusting()), kAnnouncement);
    // The "#x" fragment must not keep the address from being fetched.
    EXPECT_EQ(plainHttpGet(address("/v.txt#x"), std::nullopt, trusting()), kAnnouncement);
    // Three calls give three requests: none of the entry points sent a second one.
    EXPECT_EQ(requests_, 3);
}

TEST_F(HttpsSite, TheVersionCheckReadsAnHttpsAnnouncement) {
    SiteConfig config = defaultSiteConfig();
    config.announcementUrl = address("/v.txt");
    const VersionDecision decision = runVersionCheck(config, trusting());
    EXPECT_TRUE(decision.newVersion);
    EXPECT_EQ(decision.downloadAddress, "https://news.example/m.zip");
}

TEST_F(HttpsSite, ACertificateNobodyVouchesForGivesNothing) {
    // Default limits carry no trust for the self-signed certificate, so both calls come back
    // empty.
    EXPECT_EQ(WebClient().fetchText(address("/v.txt")), "");
    EXPECT_EQ(xmlHttpGet(address("/v.txt")), "");
    EXPECT_EQ(requests_, 0);  // the handshake failed: no request was ever sent
}

TEST_F(HttpsSite, ARefusedCertificateIsSaidToACallerWhoAsks) {
    TransferFailure web, xml, plain;
    // Passing a TransferFailure pointer asks the call to report why it failed: it is the last
    // argument of fetchText and the fourth of the page fetches.
    EXPECT_EQ(WebClient().fetchText(address("/v.txt"), "GET", std::nullopt, "", "", nullptr, &web), "");
    EXPECT_EQ(xmlHttpGet(address("/v.txt"), std::nullopt, {}, &xml), "");
    EXPECT_EQ(plainHttpGet(address("/v.txt"), std::nullopt, {}, &plain), "");
    const std::string site = "https://127.0.0.1:" + std::to_string(port_);
    for (const TransferFailure* failure : {&web, &xml, &plain}) {
        EXPECT_EQ(failure->kind, TransferFailureKind::Certificate);
        EXPECT_TRUE(failure->summary().starts_with(site + ": certificate refused: ")) << failure->summary();
        EXPECT_FALSE(failure->detail.empty()) << "libcurl's own message follows";
    }

    // It is filled with a failure beforehand, so the check below shows that a successful call
    // clears it.
    TransferFailure trusted{TransferFailureKind::Other, "x", "y"};
    EXPECT_EQ(WebClient(trusting()).fetchText(address("/v.txt"), "GET", std::nullopt, "", "", nullptr, &trusted),
              kAnnouncement);
    EXPECT_FALSE(trusted.failed());
}

// A source's worker: a refused certificate fails the source with a line naming it; every other transfer
// failure still gives no rows and no failure.
TEST_F(HttpsSite, ASourceWhoseCertificateIsRefusedFails) {
    const SiteConfig config = defaultSiteConfig();
    const std::size_t place = config.positionOf("lesou");
    Source lesou = config.sources[place];
    lesou.host = "127.0.0.1";
    // The request points the source at the loopback server; empty FetchSettings leave the
    // certificate untrusted.
    const SourceRequest request{place, address("/v.txt"), ""};
    const SourceResult refused = runSourceWorker(request, lesou, {});
    EXPECT_TRUE(refused.failure.starts_with("https://127.0.0.1:" + std::to_string(port_) + ": certificate refused: "))
        << refused.failure;
    // The failure has to stay on a single line.
    EXPECT_EQ(refused.failure.find('\n'), std::string::npos);
    EXPECT_TRUE(refused.rows.empty());

    FetchSettings trusted;
    trusted.limits = trusting();
    EXPECT_EQ(runSourceWorker(request, lesou, trusted).failure, "");

    // A port nobody listens on: a refused connection, not (yet) a failure of the source.
    const SourceRequest closed{place, "https://127.0.0.1:1/v.txt", ""};
    TransferFailure why;
    // fetchSourcePage reports the refused connection as the Connect kind; the worker below turns
    // that kind into no failure at all.
    EXPECT_EQ(fetchSourcePage(*lesou.definition, closed, {}, &why), "");
    EXPECT_EQ(why.kind, TransferFailureKind::Connect);
    EXPECT_EQ(runSourceWorker(closed, lesou, {}).failure, "");
}

}  // namespace
}  // namespace musha
