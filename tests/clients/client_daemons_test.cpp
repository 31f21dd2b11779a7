// SPDX-License-Identifier: GPL-3.0-or-later
// musha-cli send and clients against the real daemons: qbittorrent-nox, transmission-daemon and aria2c,
// each started once for the program, inside a network namespace that has only loopback, with DHT, local
// peer discovery, peer exchange and port forwarding off, every torrent added paused and magnets without
// trackers. What a daemon holds afterwards is asked of its own API.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../cli/cli_runner.h"
#include "daemon_set.h"
#include "clients/client_exchange.h"
#include "clients/download_client.h"

namespace musha::testing {
namespace {

using nlohmann::json;

// Wrong secrets, each distinct from the right ones of the daemons (daemon_set.h), so a leak is found
// whichever it is.
const std::string kQbtWrongPassword = "qb-Wrong-1618";
const std::string kTransmissionWrongPassword = "tr-Wrong-1414";
const std::string kAriaWrongSecret = "aria-Wrong-6931";

// Each test shares the same three daemons for the whole suite, so each one sends magnets of its
// own numbers (1, 2, 11, 12, 21, 22 and so on) and no test meets another's torrent or counts it as
// already there.
class ClientDaemons : public ::testing::Test {
protected:
    // When unavailable() gives a reason, nothing is started and daemons_ stays null; SetUp then
    // skips every test before it would touch daemons_.
    static void SetUpTestSuite() {
        skip_ = DaemonSet::unavailable();
        if (!skip_.empty()) return;
        // The ports and folder are copied into statics before writeConfig, which builds every URL
        // and save path from them.
        daemons_ = std::make_unique<DaemonSet>(tempPath("client-daemons"));
        folder_ = daemons_->folder();
        qbtPort_ = daemons_->qbtPort();
        transmissionPort_ = daemons_->transmissionPort();
        ariaPort_ = daemons_->ariaPort();
        writeConfig();
    }

    // Resetting stops each daemon (SIGTERM, then SIGKILL after 10 s) and removes the folder; after
    // a skip daemons_ is null and this does nothing.
    static void TearDownTestSuite() { daemons_.reset(); }

    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        // A daemon that did not start fails each test here with its log, rather than in a later
        // request that nobody answers.
        ASSERT_EQ(daemons_->failure(), "");
    }

    static std::string qbtSavePath() { return (folder_ / "qbt-films").string(); }
    static std::string transmissionSavePath() { return (folder_ / "tr-films").string(); }
    static std::string ariaSavePath() { return (folder_ / "aria-films").string(); }

    static void writeConfig() {
        const auto url = [](int port) { return "\"http://127.0.0.1:" + std::to_string(port) + "\""; };
        // The right logins go to qbt, tr and aria with save paths and paused; each -wrong client
        // has the same URL with a wrong secret; down points at a port that freeLoopbackPort
        // released and nothing listens on. The labels musha and 4k are checked as qBittorrent's
        // tags.
        const std::string text =
            "[client.qbt]\nkind = \"qbittorrent\"\nurl = " + url(qbtPort_) + "\nusername = \"admin\"\npassword = \"" +
            kQbtPassword + "\"\ncategory = \"musha-films\"\nlabels = [\"musha\", \"4k\"]\nsave_path = \"" + qbtSavePath() + "\"\npaused = true\n\n"
            "[client.qbt-wrong]\nkind = \"qbittorrent\"\nurl = " + url(qbtPort_) + "\nusername = \"admin\"\npassword = \"" +
            kQbtWrongPassword + "\"\n\n"
            "[client.tr]\nkind = \"transmission\"\nurl = " + url(transmissionPort_) + "\nusername = \"musha\"\npassword = \"" +
            kTransmissionPassword + "\"\nsave_path = \"" + transmissionSavePath() + "\"\npaused = true\n\n"
            "[client.tr-wrong]\nkind = \"transmission\"\nurl = " + url(transmissionPort_) +
            "\nusername = \"musha\"\npassword = \"" + kTransmissionWrongPassword + "\"\n\n"
            "[client.aria]\nkind = \"aria2\"\nurl = " + url(ariaPort_) + "\nsecret = \"" + kAriaSecret +
            "\"\nsave_path = \"" + ariaSavePath() + "\"\npaused = true\n\n"
            "[client.aria-wrong]\nkind = \"aria2\"\nurl = " + url(ariaPort_) + "\nsecret = \"" + kAriaWrongSecret + "\"\n\n"
            "[client.down]\nkind = \"transmission\"\nurl = " + url(freeLoopbackPort()) + "\n";
        // Mode 0600 is the state the tests expect; the secrets test loosens it to 0644 only for
        // its own runs and sets it back.
        writeFile(configPath(), text);
        ::chmod(configPath().c_str(), 0600);
    }

    static std::string configPath() { return (folder_ / "config.toml").string(); }

    // Every run names this suite's config.toml explicitly, so the clients it finds are the ones
    // written above.
    static CliRun cli(const std::string& arguments) { return runCli("--config " + shellQuoted(configPath()) + " " + arguments); }

    // musha-cli with `input` on its standard input.
    static CliRun cliWithInput(const std::string& arguments, const std::string& input) {
        // One input file in the suite folder, written again before each such run.
        const std::string inputPath = (folder_ / "input.txt").string();
        writeFile(inputPath, input);
        // XDG_CONFIG_HOME is set for musha-cli alone, inside the braces, and the input reaches it
        // by redirection from the file.
        return runProgram("{ XDG_CONFIG_HOME=" + shellQuoted(tempPath("no-user-config")) + " " + std::string(MUSHA_CLI) +
                          " --config " + shellQuoted(configPath()) + " " + arguments + " <" + shellQuoted(inputPath) + "; }");
    }

    // What the daemons hold, asked of their own APIs: one object per torrent.
    static json qbittorrentTorrents() { return daemons_->qbittorrentTorrents(); }
    // DaemonSet keeps Transmission's session id between calls and sends again after a 409.
    static json transmissionRpc(const std::string& body) { return daemons_->transmissionRpc(body); }
    static json ariaDownloads() { return daemons_->ariaDownloads(); }

    // Empty when the daemons run; otherwise the reason every test is skipped.
    static inline std::string skip_;
    static inline std::unique_ptr<DaemonSet> daemons_;
    static inline std::filesystem::path folder_;
    static inline int qbtPort_ = 0;
    static inline int transmissionPort_ = 0;
    static inline int ariaPort_ = 0;
};

TEST_F(ClientDaemons, NothingCanLeaveTheTestsNamespace) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in outside{};
    outside.sin_family = AF_INET;
    outside.sin_port = htons(9);
    ::inet_pton(AF_INET, "192.0.2.1", &outside.sin_addr);
    EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&outside), sizeof outside), 0);
    // errno is read straight after connect, before close could change it.
    EXPECT_EQ(errno, ENETUNREACH);
    ::close(fd);
}

// Both magnets go in one command; the output counts them together.
TEST_F(ClientDaemons, QbittorrentTakesEveryMagnetInOneRequestWithItsCategoryAndFolder) {
    const CliRun run = cli("send qbt " + shellQuoted(magnet(1)) + " " + shellQuoted(magnet(2)));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "2 sent to qbt\n");
    EXPECT_EQ(run.err, "");
    json held[2];
    // qBittorrent lists a magnet once its session has taken it in, a moment after answering.
    ASSERT_TRUE(waitUntil([&] {
        const json torrents = qbittorrentTorrents();
        held[0] = withHash(torrents, "hash", hashNumber(1));
        held[1] = withHash(torrents, "hash", hashNumber(2));
        return !held[0].is_null() && !held[1].is_null();
    })) << qbittorrentTorrents().dump();
    for (const json& torrent : held) {
        EXPECT_EQ(torrent.value("category", ""), "musha-films");
        // Made from labels = ["musha", "4k"] in the config.
        EXPECT_EQ(torrent.value("tags", ""), "4k, musha");  // qBittorrent lists its tags sorted
        std::string savePath = torrent.value("save_path", "");
        // The trailing slash is dropped so either form equals qbtSavePath().
        if (savePath.ends_with('/')) savePath.pop_back();  // qBittorrent 4 writes none, others one
        EXPECT_EQ(savePath, qbtSavePath());
        // Either prefix counts as held paused.
        EXPECT_TRUE(torrent.value("state", "").starts_with("paused") || torrent.value("state", "").starts_with("stopped"))
            << torrent.dump();
    }
}

TEST_F(ClientDaemons, TransmissionTakesEveryMagnetIntoItsFolderPaused) {
    const CliRun run = cli("send tr " + shellQuoted(magnet(11)) + " " + shellQuoted(magnet(12)));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "2 sent to tr\n");
    // Transmission 3 may hold a torrent just added a moment in its queue to check local data (status 1) or
    // checking it (2) before it stands stopped.
    json torrents;
    // Reads `torrents` by reference, so it sees the latest answer; a torrent not listed yet does
    // not count as checking, so the wait can end before it appears, which the null check below
    // catches.
    const auto checking = [&](int n) {
        const json torrent = withHash(torrents["arguments"]["torrents"], "hashString", hashNumber(n));
        return torrent.is_object() && (torrent.value("status", -1) == 1 || torrent.value("status", -1) == 2);
    };
    ASSERT_TRUE(waitUntil([&] {
        // Only the three fields the checks need are asked for.
        torrents = transmissionRpc(R"({"method":"torrent-get","arguments":{"fields":["hashString","downloadDir","status"]}})");
        return !checking(11) && !checking(12);
    })) << torrents.dump();
    for (const int n : {11, 12}) {
        const json torrent = withHash(torrents["arguments"]["torrents"], "hashString", hashNumber(n));
        ASSERT_FALSE(torrent.is_null()) << torrents.dump();
        EXPECT_EQ(torrent.value("downloadDir", ""), transmissionSavePath());
        // Status 0 is what start-added-torrents = false and paused = true should give.
        EXPECT_EQ(torrent.value("status", -1), 0);  // stopped
    }
}

TEST_F(ClientDaemons, Aria2TakesEveryMagnetInOneCallIntoItsFolderPaused) {
    // "-" reads addresses from standard input; the CRLF ending and the empty line must not count,
    // so exactly two are sent.
    const CliRun run = cliWithInput("send aria -", magnet(21) + "\r\n\n" + magnet(22) + "\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "2 sent to aria\n");
    const json downloads = ariaDownloads();
    for (const int n : {21, 22}) {
        const json download = withHash(downloads, "infoHash", hashNumber(n));
        ASSERT_FALSE(download.is_null()) << downloads.dump();
        EXPECT_EQ(download.value("dir", ""), ariaSavePath());
        EXPECT_EQ(download.value("status", ""), "paused");
    }
}

// qbt and tr get different hashes (31 and 32), each sent twice.
TEST_F(ClientDaemons, ADuplicateIsTakenAndSaidToBeThereAlready) {
    for (const char* client : {"qbt", "tr"}) {
        SCOPED_TRACE(client);
        const std::string address = shellQuoted(magnet(std::string(client) == "qbt" ? 31 : 32));
        ASSERT_EQ(cli(std::string("send ") + client + " " + address).status, 0);
        if (std::string(client) == "qbt") {
            // qBittorrent lists a magnet only a moment after answering, so the second send waits
            // until it does; otherwise it could not be found already there.
            ASSERT_TRUE(waitUntil([&] { return !withHash(qbittorrentTorrents(), "hash", hashNumber(31)).is_null(); }));
        }
        const CliRun again = cli(std::string("send ") + client + " " + address);
        EXPECT_EQ(again.status, 0) << again.err;
        // The duplicate is still counted as sent, with status 0, and named as already there.
        EXPECT_EQ(again.out, std::string("1 sent to ") + client + " (1 already there)\n");
    }
}

// Each address gets its own error line, in order, and nothing reaches standard output.
TEST_F(ClientDaemons, AWrongLoginIsSaidOnceForEveryAddress) {
    struct Case {
        const char* client;
        std::string why;
    };
    // aria2 gives its own reason, quoting its Unauthorized answer; the two logins give the same
    // one.
    for (const Case& c : {Case{"qbt-wrong", "wrong user name or password"}, Case{"tr-wrong", "wrong user name or password"},
                          Case{"aria-wrong", "wrong secret (aria2 said Unauthorized)"}}) {
        const CliRun run = cli(std::string("send ") + c.client + " " + shellQuoted(magnet(41)) + " " + shellQuoted(magnet(42)));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        const std::string prefix = std::string("musha-cli: ") + c.client + ": ";
        EXPECT_EQ(run.err, prefix + magnet(41) + ": " + c.why + "\n" + prefix + magnet(42) + ": " + c.why + "\n");
    }
}

// The address in the message is cut at the port, since freeLoopbackPort() chose it at random.
TEST_F(ClientDaemons, AClientThatIsDownIsUnreachable) {
    const CliRun run = cli("send down " + shellQuoted(magnet(51)));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("musha-cli: down: " + magnet(51) + ": cannot be reached: http://127.0.0.1:", 0), 0u) << run.err;
    // The only newline is the last byte: one line for one address.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

TEST_F(ClientDaemons, TransmissionsSessionIdIsTakenFromTheConflictAndSentAgain) {
    // Transmission answers a request without its session id with 409 and the id to send.
    ClientSettings tr;
    tr.kind = ClientKind::Transmission;
    tr.url = "http://127.0.0.1:" + std::to_string(transmissionPort_);
    tr.username = "musha";
    tr.password = kTransmissionPassword;
    tr.paused = true;
    // Sent with Basic authorization but no session id, so Transmission must answer 409 with the
    // id.
    const ClientAnswer bare = askClient({.url = clientEndpoint(tr), .body = "{}", .headerLines = {basicAuthorization("musha", kTransmissionPassword)}},
                                        clientLimits());
    ASSERT_EQ(bare.status, 409);
    ASSERT_TRUE(headerValue(bare.headers, "X-Transmission-Session-Id"));
    // A send begins without one: it succeeds only by taking the id and sending its request again.
    const SendReport report = sendToClient(tr, {magnet(61)});
    EXPECT_EQ(report.failure, ClientFailure::None) << report.problem;
    EXPECT_TRUE(report.allTaken());
    // testClient reports the daemon's version, which begins with "Transmission ".
    EXPECT_EQ(testClient(tr).version.rfind("Transmission ", 0), 0u);
}

TEST_F(ClientDaemons, OnlyMagnetAndWebAddressesAreEverSent) {
    // Counted before the run, so any torrent added by it shows up as a larger count.
    const std::size_t before = qbittorrentTorrents().size();
    const std::string withLineFeed = magnet(71) + "\nfile:///etc/passwd";
    const CliRun run = cli("send qbt " + shellQuoted("file:///etc/passwd") + " " + shellQuoted(withLineFeed));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The line feed inside the second address is printed escaped as \n, so the error stays on one
    // line.
    EXPECT_EQ(run.err, "musha-cli: qbt: file:///etc/passwd: not sent: the address is no magnet: or http(s):// address\n"
                       "musha-cli: qbt: " + magnet(71) + "\\nfile:///etc/passwd: not sent: the address holds a blank or a "
                       "control character\n");
    EXPECT_EQ(qbittorrentTorrents().size(), before);
}

TEST_F(ClientDaemons, ClientsAreListedAndTestedWithoutASecretInAnyOutput) {
    ::chmod(configPath().c_str(), 0644);  // the warning is printed too: it must not quote a secret either
    const std::vector<CliRun> runs{cli("clients"), cli("clients test"), cli("send qbt-wrong " + shellQuoted(magnet(81))),
                                   cli("send tr-wrong " + shellQuoted(magnet(81))),
                                   cli("send aria-wrong " + shellQuoted(magnet(81))), cli("clients test qbt tr aria")};
    ::chmod(configPath().c_str(), 0600);
    // Each of the six runs is checked for all six secrets, right and wrong, in both streams.
    for (const CliRun& run : runs)
        for (const std::string& secret : {kQbtPassword, kQbtWrongPassword, kTransmissionPassword, kTransmissionWrongPassword,
                                          kAriaSecret, kAriaWrongSecret}) {
            EXPECT_EQ(run.out.find(secret), std::string::npos) << run.out;
            EXPECT_EQ(run.err.find(secret), std::string::npos) << run.err;
        }
    EXPECT_EQ(runs[0].status, 0);
    // The first line of the listing is aria: tab-separated name, kind and URL, then three dashes,
    // its save path and paused.
    EXPECT_EQ(runs[0].out.substr(0, runs[0].out.find('\n')),
              "aria\taria2\thttp://127.0.0.1:" + std::to_string(ariaPort_) + "\t-\t-\t-\t" + ariaSavePath() + "\tpaused");
    // Testing every client fails, since the three -wrong ones and down cannot log in.
    EXPECT_EQ(runs[1].status, 1);  // the wrong ones and the one that is down
    // The last run tests only the three right clients, so it must succeed and name each daemon's
    // version.
    const CliRun& right = runs.back();
    EXPECT_EQ(right.status, 0) << right.err;
    EXPECT_NE(right.out.find("qbt: logged in (qBittorrent v"), std::string::npos) << right.out;
    EXPECT_NE(right.out.find("tr: logged in (Transmission "), std::string::npos) << right.out;
    EXPECT_NE(right.out.find("aria: logged in (aria2 "), std::string::npos) << right.out;
}

// The hint added when a command names a client the config does not hold.
const std::string kNoClient = "(none is configured: add a [client.NAME] table to config.toml)";

// The name function makes each UsageCase's name its test name, e.g.
// ClientCommands/CliUsage.SendWithoutClient.
INSTANTIATE_TEST_SUITE_P(
    ClientCommands, CliUsage,
    ::testing::Values(UsageCase{"SendWithoutClient", "send"}, UsageCase{"SendWithoutAddress", "send nas"},
                      UsageCase{"SendToNoClient", "send nas 'magnet:?xt=urn:btih:00'", "no client is named 'nas' " + kNoClient},
                      UsageCase{"TestOfNoClient", "clients test nas", "no client is named 'nas' " + kNoClient},
                      UsageCase{"TestWithoutClients", "clients test", "no client to test " + kNoClient}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

}  // namespace
}  // namespace musha::testing
