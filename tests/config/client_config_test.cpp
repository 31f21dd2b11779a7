// SPDX-License-Identifier: GPL-3.0-or-later
// [client.<name>] tables: each kind with the keys it takes, faults named by file, line and key (a secret
// never quoted), and the warning for a password that other users may read.
#include "config/client_config.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "config/config_file.h"

namespace musha {
namespace {

TEST(ClientConfig, EachKindIsReadWithWhatItTakes) {
    const SiteConfig config = parseSiteConfig(R"([client.nas]
kind = "qbittorrent"
url = "http://192.168.1.5:8080"
username = "admin"
password = "pa ss"
category = "films"
labels = ["musha", "4k"]
save_path = "/srv/films"
paused = true

[client.box]
kind = "transmission"
url = "https://box.example:9091/rpc"

[client.aria]
kind = "aria2"
url = "http://127.0.0.1:6800"
secret = "tok"
)", "my.toml");
    ASSERT_EQ(config.clients.size(), 3u);
    const ClientSettings* nas = clientNamed(config, "nas");
    ASSERT_NE(nas, nullptr);
    EXPECT_EQ(nas->kind, ClientKind::Qbittorrent);
    EXPECT_EQ(nas->url, "http://192.168.1.5:8080");
    EXPECT_EQ(nas->username, "admin");
    EXPECT_EQ(nas->password, "pa ss");
    EXPECT_EQ(nas->category, "films");
    EXPECT_EQ(nas->labels, (std::vector<std::string>{"musha", "4k"}));
    EXPECT_EQ(nas->savePath, "/srv/films");
    EXPECT_TRUE(nas->paused);
    const ClientSettings* box = clientNamed(config, "box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->kind, ClientKind::Transmission);
    EXPECT_EQ(box->username, "");
    EXPECT_FALSE(box->paused);
    const ClientSettings* aria = clientNamed(config, "aria");
    ASSERT_NE(aria, nullptr);
    EXPECT_EQ(aria->kind, ClientKind::Aria2);
    EXPECT_EQ(aria->secret, "tok");
    EXPECT_EQ(clientNamed(config, "NAS"), nullptr);
}

struct Refusal {
    const char* name;
    std::string toml;
    std::string message;
};

class ClientConfigRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ClientConfigRefusal, NamesFileLineAndKeyAndNeverTheSecret) {
    try {
        parseSiteConfig(GetParam().toml, "c.toml");
        FAIL() << "accepted";
    } catch (const ConfigError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
        EXPECT_EQ(std::string(error.what()).find("hunter2"), std::string::npos);
    }
}

const std::string kQbt = "[client.nas]\nkind = \"qbittorrent\"\nurl = \"http://h:8080\"\nusername = \"admin\"\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, ClientConfigRefusal,
    ::testing::Values(
        Refusal{"UnknownKind", "[client.x]\nkind = \"deluge\"\nurl = \"http://h\"\n",
                "c.toml:2: client.x.kind: \"deluge\" is no kind of client (qbittorrent, transmission or aria2)"},
        Refusal{"MissingKind", "[client.x]\nurl = \"http://h\"\n", "c.toml:1: client.x.kind: is missing"},
        Refusal{"UnknownKey", kQbt + "pasword = \"hunter2\"\n",
                "c.toml:5: client.nas.pasword: unknown key (did you mean password?); client.nas takes kind, url, "
                "username, password, category, labels, save_path, paused"},
        Refusal{"KeyOfAnotherKind", "[client.a]\nkind = \"aria2\"\nurl = \"http://h\"\npassword = \"hunter2\"\n",
                "c.toml:4: client.a.password: unknown key; client.a takes kind, url, secret, save_path, paused"},
        Refusal{"CategoryOfTransmission", "[client.t]\nkind = \"transmission\"\nurl = \"http://h\"\ncategory = \"x\"\n",
                "c.toml:4: client.t.category: unknown key; client.t takes kind, url, username, password, labels, "
                "save_path, paused"},
        Refusal{"FileUrl", "[client.x]\nkind = \"aria2\"\nurl = \"file:///run/aria2.sock\"\n",
                "c.toml:3: client.x.url: \"file:///run/aria2.sock\" does not start with http:// or https://"},
        Refusal{"UserInUrl", "[client.x]\nkind = \"aria2\"\nurl = \"http://me@h:6800\"\n",
                "c.toml:3: client.x.url: \"http://me@h:6800\" has no plain host[:port] after its scheme"},
        Refusal{"QueryInUrl", "[client.x]\nkind = \"aria2\"\nurl = \"http://h:6800/jsonrpc?x=1\"\n",
                "c.toml:3: client.x.url: \"http://h:6800/jsonrpc?x=1\" has a path with a query, a fragment, a blank or "
                "a control character"},
        Refusal{"QbittorrentWithoutUser", "[client.q]\nkind = \"qbittorrent\"\nurl = \"http://h\"\npassword = \"hunter2\"\n",
                "c.toml:1: client.q.username: is missing (qBittorrent's web interface asks for a login)"},
        Refusal{"ControlInPassword", kQbt + "password = \"hunter2\\n\"\n",
                "c.toml:5: client.nas.password: must be at most 1024 bytes and hold no control character"},
        Refusal{"CommaInLabel", kQbt + "labels = [\"a,b\"]\n",
                "c.toml:5: client.nas.labels: a label is 1 to 128 bytes without a comma or a control character"},
        Refusal{"PausedNotBoolean", kQbt + "paused = \"yes\"\n", "c.toml:5: client.nas.paused: must be true or false"},
        Refusal{"BadName", "[client.My-NAS]\nkind = \"aria2\"\nurl = \"http://h\"\n",
                "c.toml:1: client.My-NAS: a client's name is lower-case letters, digits, \"_\" and \"-\""},
        Refusal{"NotATable", "[client]\nnas = \"http://h\"\n", "c.toml:2: client.nas: must be a table"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST(ClientConfig, APasswordOthersMayReadIsWarnedOfOnceWithoutTheSecret) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / ("client-config-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "config.toml").string();
    std::ofstream(path) << kQbt << "password = \"hunter2\"\n";
    ::chmod(path.c_str(), 0644);
    const SiteConfig readable = readSiteConfigFile(path);
    ASSERT_EQ(readable.warnings.size(), 1u);
    EXPECT_EQ(readable.warnings[0], "warning: " + path + " holds a download client's password or secret and other users "
                                    "may read it (chmod 600 " + path + ")");
    ::chmod(path.c_str(), 0600);
    EXPECT_TRUE(readSiteConfigFile(path).warnings.empty());
    std::ofstream(path) << kQbt;  // no password: nothing to warn of
    ::chmod(path.c_str(), 0644);
    EXPECT_TRUE(readSiteConfigFile(path).warnings.empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace musha
