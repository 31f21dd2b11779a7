// SPDX-License-Identifier: GPL-3.0-or-later
// 发送到 in the row menu, against a real aria2c (started with the other clients, as the daemon tests start
// them) in a network namespace of this test's own that has only loopback: what the menu offers, what reaches the client, and what the bottom line says.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include "../clients/daemon_set.h"
#include "text/encoding.h"
#include "window_fixture.h"

namespace musha {
namespace {

using testing::DaemonSet;
using testing::u8;
using testing::waitFor;
using testing::WindowFixture;

const std::string kHash = "0123456789abcdef0123456789abcdef01234567";
const std::string kMagnet = "magnet:?xt=urn:btih:" + kHash + "&dn=Film";

class ClientSend : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        skip_ = DaemonSet::unavailable();
        if (!skip_.empty()) return;
        folder_ = std::make_unique<QTemporaryDir>();
        daemons_ = std::make_unique<DaemonSet>(folder_->filePath("daemons").toStdString());
    }
    static void TearDownTestSuite() {
        daemons_.reset();
        folder_.reset();
    }
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        ASSERT_TRUE(daemons_->failure().empty()) << daemons_->failure();
    }

    // The aria2c daemon as a client of config.toml, under `name`.
    static ClientSettings aria(const std::string& name) {
        ClientSettings client = daemons_->client(ClientKind::Aria2);
        client.name = name;
        return client;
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

    static inline std::string skip_;
    static inline std::unique_ptr<QTemporaryDir> folder_;
    static inline std::unique_ptr<DaemonSet> daemons_;
};

TEST_F(ClientSend, TheRowsMagnetAddressReachesTheClientAndTheBottomLineSaysSo) {
    const auto f = windowWith({aria("aria")});
    QAction* item = sendItem(*f);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), u8("发送到 aria"));
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(waitFor([&] { return f->window->透明标签1->text() == u8("已发送 1 条到 aria（1 条没有磁力链接，未发送）"); }))
        << f->window->透明标签1->text().toStdString();
    EXPECT_EQ(daemons_->heldCount(ClientKind::Aria2, {kHash}), 1u);
}

TEST_F(ClientSend, SeveralClientsMakeASubmenuAndAWrongSecretOrADownClientIsSaidPlainly) {
    ClientSettings wrong = aria("aria-wrong");
    wrong.secret = "not-the-secret";
    ClientSettings down = aria("down");
    down.url = "http://127.0.0.1:" + std::to_string(testing::freeLoopbackPort());
    const auto f = windowWith({wrong, down});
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

    const auto f = windowWith({aria("aria")});
    f->window->超级列表框1->clearSelection();
    f->window->超级列表框1->setCurrentIndex(f->window->超级列表框1->model()->index(1, 0));  // the web address
    QAction* item = sendItem(*f);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());
}

}  // namespace
}  // namespace musha
