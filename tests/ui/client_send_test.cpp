// SPDX-License-Identifier: GPL-3.0-or-later
// 发送到 in the row menu, against a real aria2c in a network namespace of this test's own that has only
// loopback: what the menu offers, what reaches the client, and what the bottom line says.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include "../clients/client_daemons.h"
#include "clients/client_exchange.h"
#include "text/encoding.h"
#include "window_fixture.h"

namespace musha {
namespace {

using testing::Daemon;
using testing::u8;
using testing::waitFor;
using testing::WindowFixture;

const std::string kSecret = "aria-secret-value";
const std::string kHash = "0123456789abcdef0123456789abcdef01234567";
const std::string kMagnet = "magnet:?xt=urn:btih:" + kHash + "&dn=Film";

ClientSettings ariaClient(const std::string& name, int port, const std::string& secret) {
    ClientSettings client;
    client.name = name;
    client.kind = ClientKind::Aria2;
    client.url = "http://127.0.0.1:" + std::to_string(port);
    client.secret = secret;
    client.paused = true;
    return client;
}

class ClientSend : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (const std::string why = testing::loopbackNamespace(); !why.empty()) {
            skip_ = why;
            return;
        }
        if (!testing::installed("aria2c")) {
            skip_ = "aria2c is not installed (scripts/setup installs it)";
            return;
        }
        folder_ = std::make_unique<QTemporaryDir>();
        port_ = testing::freeLoopbackPort();
        const std::string downloads = folder_->filePath("downloads").toStdString();
        std::filesystem::create_directories(downloads);
        aria_ = std::make_unique<Daemon>(
            std::vector<std::string>{"aria2c", "--no-conf", "--enable-rpc", "--rpc-listen-all=false",
                                     "--rpc-listen-port=" + std::to_string(port_), "--rpc-secret=" + kSecret,
                                     "--enable-dht=false", "--enable-dht6=false", "--bt-enable-lpd=false",
                                     "--enable-peer-exchange=false", "--pause=true",
                                     "--listen-port=" + std::to_string(testing::freeLoopbackPort()), "-d", downloads},
            folder_->filePath("aria2.log").toStdString());
        if (!aria_->waitForPort(port_)) failed_ = "aria2c did not start: " + aria_->log();
    }
    static void TearDownTestSuite() {
        aria_.reset();
        folder_.reset();
    }
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        ASSERT_TRUE(failed_.empty()) << failed_;
    }

    // A window whose list holds a row with a magnet address and one with a web address.
    static std::unique_ptr<WindowFixture> windowWith(std::vector<ClientSettings> clients) {
        SiteConfig config = defaultSiteConfig();
        config.clients = std::move(clients);
        auto f = std::make_unique<WindowFixture>(std::move(config));
        f->window->超级列表框1->appendRows({{Text("Film"), Text("1 GB"), Text(kMagnet), Text("x"), "lesou"},
                                            {Text("Page"), Text("1 GB"), Text("http://a.test/1"), Text("x"), "lesou"}});
        f->window->超级列表框1->selectAll();
        return f;
    }

    static QAction* sendItem(const WindowFixture& f) {
        emit f.window->菜单->aboutToShow();  // as the menu does before it shows: the items' states
        return f.window->菜单->findChild<QAction*>("sendToClient");
    }

    // What aria2 holds waiting (paused) now, as its own API answers: the raw JSON.
    static std::string waiting() {
        const std::string body = R"({"jsonrpc":"2.0","id":1,"method":"aria2.tellWaiting","params":["token:)" +
                                 kSecret + R"(",0,1000]})";
        return askClient({.url = "http://127.0.0.1:" + std::to_string(port_) + "/jsonrpc", .body = body, .headerLines = {}},
                         clientLimits())
            .body;
    }

    static inline std::string skip_;
    static inline std::string failed_;
    static inline int port_ = 0;
    static inline std::unique_ptr<QTemporaryDir> folder_;
    static inline std::unique_ptr<Daemon> aria_;
};

TEST_F(ClientSend, TheRowsMagnetAddressReachesTheClientAndTheBottomLineSaysSo) {
    const auto f = windowWith({ariaClient("aria", port_, kSecret)});
    QAction* item = sendItem(*f);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), u8("发送到 aria"));
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(waitFor([&] { return f->window->透明标签1->text() == u8("已发送 1 条到 aria（1 条没有磁力链接，未发送）"); }))
        << f->window->透明标签1->text().toStdString();
    EXPECT_NE(waiting().find(kHash), std::string::npos);
}

TEST_F(ClientSend, SeveralClientsMakeASubmenuAndAWrongSecretOrADownClientIsSaidPlainly) {
    const auto f = windowWith({ariaClient("aria-wrong", port_, "not-the-secret"),
                               ariaClient("down", testing::freeLoopbackPort(), kSecret)});
    QAction* item = sendItem(*f);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->menu(), nullptr);
    EXPECT_EQ(item->text(), u8("发送到"));
    const QList<QAction*> names = item->menu()->actions();
    ASSERT_EQ(names.size(), 2);
    const struct {
        QAction* item;
        QString line;
    } cases[] = {{names[0], u8("aria-wrong 拒绝了登录：请检查用户名和密码")},
                 {names[1], u8("无法连接 down：请检查它的地址和它是否在运行")}};
    for (const auto& c : cases) {
        c.item->trigger();
        EXPECT_TRUE(waitFor([&] { return f->window->透明标签1->text() == c.line; }))
            << f->window->透明标签1->text().toStdString();
    }
}

TEST_F(ClientSend, NoClientNoItemAndNoMagnetNothingSent) {
    const auto none = windowWith({});
    EXPECT_EQ(sendItem(*none), nullptr);

    const auto f = windowWith({ariaClient("aria", port_, kSecret)});
    f->window->超级列表框1->clearSelection();
    f->window->超级列表框1->setCurrentIndex(f->window->超级列表框1->model()->index(1, 0));  // the web address
    QAction* item = sendItem(*f);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());
}

}  // namespace
}  // namespace musha
