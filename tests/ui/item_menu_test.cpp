// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QTimer>

#include <functional>

#include "raw_http_server.h"
#include "sources/builtin_sources.h"
#include "text/encoding.h"
#include "window_fixture.h"

namespace musha {
namespace {

using testing::u8;
using testing::WindowFixture;

// The menu a right click on the list opens, closed again: its items above the separator.
QStringList rightClickMenu(ResultList* list) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), list->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(list->viewport(), &event);
    QStringList items;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return items;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) break;  // the result list's own items follow (list_controls_test)
        items << action->text();
    }
    menu->close();
    return items;
}

class ItemMenu : public ::testing::Test {
protected:
    ItemMenu() {
        f.window->show();
        f.window->超级列表框1->appendRows({
            {"t1", "1 GB", "magnet:?xt=urn:btih:abc", utf8ToGbk("乐搜"), "lesou"},
            {"t2", utf8ToGbk("未知"), "http://h31bt.invalid/x?btih:def&dn=t2", "h31bt", "h31bt"},
            {"t3", "2 GB", "seed42", utf8ToGbk("资源海"), "resourcesea"},
        });
    }

    void select(int row) {
        ResultList* list = f.window->超级列表框1;
        list->setCurrentIndex(list->model()->index(row, 0));
    }

    QStringList rightClickMenu() { return musha::rightClickMenu(f.window->超级列表框1); }

    WindowFixture f;
};

TEST_F(ItemMenu, MenuFollowsTheSelectedRowsSource) {
    const QStringList itemMenu = {u8("复制下载地址"), u8("预览资源信息")};
    EXPECT_EQ(rightClickMenu(), itemMenu);  // nothing selected
    select(0);
    EXPECT_EQ(rightClickMenu(), itemMenu);
    select(1);
    EXPECT_EQ(rightClickMenu(), itemMenu);
    select(2);
    EXPECT_EQ(rightClickMenu(), QStringList{u8("迅雷下载地址")});
}

TEST_F(ItemMenu, CopyPutsColumnTwoOnTheClipboard) {
    select(1);
    f.window->copyDownloadAddress();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "http://h31bt.invalid/x?btih:def&dn=t2");  // the site's own link
    EXPECT_EQ(f.window->lastCopiedAddress(), "http://h31bt.invalid/x?btih:def&dn=t2");
    EXPECT_EQ(f.window->透明标签1->text(), u8("复制成功"));
}

// A double click on a row does what its menu's first item does: here, copy its address.
TEST_F(ItemMenu, ADoubleClickCopiesTheRowsAddress) {
    ResultList* list = f.window->超级列表框1;
    const QPoint row = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);  // the press a double click begins with
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "http://h31bt.invalid/x?btih:def&dn=t2");
    EXPECT_EQ(f.window->透明标签1->text(), u8("复制成功"));
}

// With no row selected the row's actions are off in the menu, and none of them, however started, touches
// the clipboard, shows a box or a window, hands anything over or writes the bottom line.
TEST_F(ItemMenu, NothingSelectedLeavesTheClipboardAndShowsNothing) {
    QStringList handed;
    ListControls* controls = f.window->listControls();
    controls->openMagnet = [&](const QUrl& url) { handed << url.toString(); };
    ResultList* list = f.window->超级列表框1;
    list->setFocus();
    list->clearSelection();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), list->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(list->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(menu, f.window->菜单);
    for (QAction* item : {menu->findChild<QAction*>("copyDownloadAddress"), menu->findChild<QAction*>("previewResource"),
                          controls->openAction()})
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    menu->close();

    const QString bottomLine = f.window->透明标签1->text();
    QGuiApplication::clipboard()->setText("kept");
    bool boxShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            boxShown = true;
            box->close();
        }
    });
    watch.start(5);
    const struct {
        const char* name;
        std::function<void()> start;
    } actions[] = {
        {"复制下载地址", [&] { f.window->copyDownloadAddress(); }},
        {"预览资源信息", [&] { f.window->previewResource(); }},
        {"用下载工具打开", [&] { controls->openAction()->trigger(); }},
        {"Ctrl+C", [&] { testing::pressCopy(list); }},
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.name);
        action.start();
        // Every action acts at once or through events it posts: running those posted proves it had its chance.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
        EXPECT_EQ(f.window->透明标签1->text(), bottomLine);
        EXPECT_EQ(f.window->previewWindow(), nullptr);
        EXPECT_FALSE(f.window->时钟2.isActive());
        EXPECT_FALSE(boxShown);
        EXPECT_TRUE(handed.isEmpty());
    }
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The thunder menu belongs to the definition's action, not to a name: a source a user added with
// `action = "thunder"` offers it, and asks its own site for the address; a user's 资源海 whose definition
// binds no action does not offer it.
TEST(ItemMenuOfAUsersSource, FollowsTheDefinitionsActionNotItsName) {
    const std::string folder = ::testing::TempDir() + std::to_string(getpid()) + "-thunder-action";
    std::filesystem::create_directories(folder);
    std::string tabula = fileText(MUSHA_SOURCE_DIR "/tests/fixtures/sources/added/tabula.toml");
    tabula.insert(tabula.find("\n[new_search]"), "\naction = \"thunder\"");
    std::ofstream(folder + "/tabula.toml") << tabula;
    std::string resourceSea = fileText(MUSHA_SOURCE_DIR "/data/sources/resourcesea.toml");
    const std::string action = "action = \"thunder\"\n";
    ASSERT_NE(resourceSea.find(action), std::string::npos);
    resourceSea.erase(resourceSea.find(action), action.size());
    std::ofstream(folder + "/resourcesea.toml") << resourceSea;
    SiteConfig config = defaultSiteConfig();
    useUserSources(config, folder);
    std::filesystem::remove_all(folder);
    const testing::RawHttpServer tabulaSite(
        {{"/download/", testing::Reply{.body = "go('thunder://QUFo','',location.href)"}}});
    config.source("tabula").host = "127.0.0.1:" + std::to_string(tabulaSite.port());

    WindowFixture f(config);
    f.window->show();
    ResultList* list = f.window->超级列表框1;
    list->appendRows({{"t1", "1 GB", "seed1", utf8ToGbk("表格"), "tabula"}, {"t2", "2 GB", "seed2", utf8ToGbk("资源海"), "resourcesea"}});
    const struct {
        int row;
        QStringList menu;
    } cases[] = {{0, {u8("迅雷下载地址")}}, {1, {u8("复制下载地址"), u8("预览资源信息")}}};
    for (const auto& c : cases) {
        list->setCurrentIndex(list->model()->index(c.row, 0));
        EXPECT_EQ(rightClickMenu(list), c.menu) << c.row;
    }

    list->setCurrentIndex(list->model()->index(0, 0));
    f.window->copyThunderAddress();
    EXPECT_TRUE(testing::waitFor([] { return QGuiApplication::clipboard()->text() == "thunder://QUFo"; }));
    ASSERT_EQ(tabulaSite.requests().size(), 1u);
    EXPECT_NE(tabulaSite.requests().front().find("id=seed1&access=2"), std::string::npos);
}

// The item actions find a row's source by the row's source id, never by its display name: a source that
// shares another's name is still the one asked, and so is a source renamed since its rows were made.
TEST(ItemActionsById, AskTheRowsOwnSourceWhateverItsName) {
    const testing::RawHttpServer site({{"/download/", testing::Reply{.body = "go('thunder://QUFo','',location.href)"}}});
    const std::string host = "127.0.0.1:" + std::to_string(site.port());
    const Text resourceSea = utf8ToGbk("资源海");

    // A twin of 资源海 under an id of its own, the same display name, at the server; the built-in 资源海
    // stays at its unreachable host.
    SourceDefinition twin = *builtinDefinition("resourcesea");
    twin.id = "twin";
    twin.host = host;
    SiteConfig shared = defaultSiteConfig();
    shared.sources = withUserDefinitions(std::move(shared.sources), {twin});
    // 资源海 renamed by a definition of the user's, its rows made under its old name.
    SourceDefinition renamedDefinition = *builtinDefinition("resourcesea");
    renamedDefinition.name = utf8ToGbk("资源海二");
    SiteConfig renamed = defaultSiteConfig();
    renamed.sources = withUserDefinitions(std::move(renamed.sources), {renamedDefinition});
    renamed.source("resourcesea").host = host;

    const struct {
        const char* name;
        const SiteConfig& config;
        std::string id;
        std::string seed;
    } cases[] = {{"two sources of one name", shared, "twin", "seed1"}, {"a renamed source", renamed, "resourcesea", "seed2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QGuiApplication::clipboard()->setText("kept");
        WindowFixture f(c.config);
        f.window->show();
        ResultList* list = f.window->超级列表框1;
        list->appendRows({{"t", "1 GB", c.seed, resourceSea, c.id}});
        list->setCurrentIndex(list->model()->index(0, 0));
        EXPECT_EQ(rightClickMenu(list), QStringList{u8("迅雷下载地址")});
        f.window->copyThunderAddress();
        EXPECT_TRUE(testing::waitFor([] { return QGuiApplication::clipboard()->text() == "thunder://QUFo"; }));
        ASSERT_FALSE(site.requests().empty());
        EXPECT_NE(site.requests().back().find("id=" + c.seed + "&access=2"), std::string::npos) << site.requests().back();
    }
    EXPECT_EQ(site.requests().size(), 2u);
}

}  // namespace
}  // namespace musha
