// SPDX-License-Identifier: GPL-3.0-or-later
// The keyword box's history across two windows, its file, the Down key, clearing it from the box's context
// menu, and history = false; the searches go to the site simulator.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "ui/keyword_history.h"
#include "window_fixture.h"

namespace musha {
namespace {

using testing::SimulatedSites;
using testing::typeText;
using testing::u8;
using testing::waitFor;
using testing::WindowFixture;

class KeywordHistoryTest : public ::testing::Test {
protected:
    KeywordHistoryTest() : saved_(qgetenv("XDG_STATE_HOME")) {
        qputenv("XDG_STATE_HOME", state_.path().toUtf8());
        for (sim::Site id : sim::kSites) sites_.sites.setBehaviour(id, {.hits = 1});
    }
    ~KeywordHistoryTest() override { qputenv("XDG_STATE_HOME", saved_); }

    std::string historyFile() const { return state_.path().toStdString() + "/musha/history"; }

    std::string fileText() const {
        std::ifstream in(historyFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Searches `keyword` from the keyword box and waits until the list holds the hits.
    static void search(WindowFixture& f, const QString& keyword) {
        f.window->编辑框1->clear();
        typeText(f.window->编辑框1, keyword);
        f.window->startSearch();
        ASSERT_TRUE(waitFor([&] { return f.window->超级列表框1->rowCount() == 6; }));
    }

    QTemporaryDir state_;
    QByteArray saved_;
    SimulatedSites sites_;
};

TEST_F(KeywordHistoryTest, KeptNewestFirstWithoutDuplicatesAcrossTwoWindows) {
    {
        WindowFixture first(sites_.config());
        first.window->show();
        search(first, u8("中文"));
        search(first, "abc");
        search(first, u8("中文"));
    }
    EXPECT_EQ(fileText(), "中文\nabc\n");

    WindowFixture second(sites_.config());
    second.window->show();
    EXPECT_EQ(second.window->keywordHistory()->keywords(), (std::vector<std::string>{"中文", "abc"}));
    // The Down key offers them in the keyword box.
    QTest::keyClick(second.window->编辑框1, Qt::Key_Down);
    QAbstractItemView* popup = second.window->keywordHistory()->completer()->popup();
    ASSERT_TRUE(waitFor([&] { return popup->isVisible(); }));
    ASSERT_EQ(popup->model()->rowCount(), 2);
    EXPECT_EQ(popup->model()->index(0, 0).data().toString(), u8("中文"));
    EXPECT_EQ(popup->model()->index(1, 0).data().toString(), "abc");
    popup->hide();
}

// An entry picked from the history, by the keyboard or by a click, is put in the box and searched; the
// popup goes.
TEST_F(KeywordHistoryTest, APickedEntryIsSearched) {
    WindowFixture f(sites_.config());
    f.window->show();
    QApplication::setActiveWindow(f.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    search(f, "abc");
    search(f, u8("中文"));  // the history: 中文, abc
    QAbstractItemView* popup = f.window->keywordHistory()->completer()->popup();
    const struct {
        const char* name;
        std::function<void()> pick;
    } picks[] = {
        {"Down, Down, Return",
         [&] {
             QTest::keyClick(popup, Qt::Key_Down);
             QTest::keyClick(popup, Qt::Key_Down);
             QTest::keyClick(popup, Qt::Key_Return);
         }},
        {"a click", [&] { QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(popup->model()->index(1, 0)).center()); }},
    };
    for (const auto& p : picks) {
        SCOPED_TRACE(p.name);
        f.window->编辑框1->setText("typed");
        f.window->超级列表框1->clear();
        const std::uint64_t before = f.session.currentCycle();
        QTest::keyClick(f.window->编辑框1, Qt::Key_Down);
        ASSERT_TRUE(waitFor([&] { return popup->isVisible(); }));
        const QString second = popup->model()->index(1, 0).data().toString();  // the one before the newest
        p.pick();
        EXPECT_EQ(f.window->编辑框1->text(), second);
        EXPECT_TRUE(waitFor([&] { return !popup->isVisible(); }));
        ASSERT_TRUE(waitFor([&] { return f.window->超级列表框1->rowCount() == 6; }));
        EXPECT_EQ(f.session.currentCycle(), before + 1);  // one search, of the entry
        EXPECT_EQ(QString::fromStdString(f.window->keywordHistory()->keywords().front()), second);
    }
}

TEST_F(KeywordHistoryTest, TheKeywordBoxContextMenuClearsIt) {
    WindowFixture f(sites_.config());
    f.window->show();
    search(f, "abc");
    ASSERT_EQ(fileText(), "abc\n");

    QLineEdit* box = f.window->编辑框1;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    auto* clear = menu->findChild<QAction*>("clearSearchHistory");
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->text(), u8("清除搜索历史"));
    clear->trigger();
    menu->close();
    EXPECT_TRUE(f.window->keywordHistory()->keywords().empty());
    EXPECT_EQ(fileText(), "");
}

TEST_F(KeywordHistoryTest, HistoryFalseKeepsAndWritesNothing) {
    SiteConfig config = sites_.config();
    config.keepHistory = false;
    WindowFixture f(config);
    f.window->show();
    search(f, "abc");
    EXPECT_TRUE(f.window->keywordHistory()->keywords().empty());
    EXPECT_FALSE(std::filesystem::exists(historyFile()));
}

// Two windows open on one history: each keeps the keyword the other saved meanwhile.
TEST_F(KeywordHistoryTest, TwoWindowsOnOneFileKeepBothKeywords) {
    QLineEdit firstBox, secondBox;
    auto* first = new KeywordHistory(&firstBox, historyFile());  // children of their boxes
    auto* second = new KeywordHistory(&secondBox, historyFile());
    first->remember("abc");
    second->remember(u8("中文"));
    EXPECT_EQ(fileText(), "中文\nabc\n");
    EXPECT_EQ(second->keywords(), (std::vector<std::string>{"中文", "abc"}));
    first->remember("xyz");
    EXPECT_EQ(fileText(), "xyz\n中文\nabc\n");
    EXPECT_EQ(first->keywords(), (std::vector<std::string>{"xyz", "中文", "abc"}));
}

// A history that cannot be saved (here a directory stands in the file's place) is said once on the
// window's bottom line; the window at start says nothing of it, and the keywords stay in memory.
TEST_F(KeywordHistoryTest, AFailedSaveIsSaidOnceInTheWindow) {
    std::filesystem::create_directories(historyFile());
    WindowFixture f(sites_.config());
    f.window->show();
    const QString atStart = f.window->透明标签1->text();
    EXPECT_FALSE(atStart.contains(u8("搜索历史")));
    QSignalSpy said(f.window->keywordHistory(), &KeywordHistory::saveFailed);

    search(f, "abc");
    EXPECT_EQ(f.window->透明标签1->text(),
              u8("搜索历史未能保存：") + QString::fromStdString(historyFile()) + ": Is a directory");
    f.window->透明标签1->setText(atStart);
    search(f, u8("中文"));
    EXPECT_EQ(said.count(), 1);
    EXPECT_EQ(f.window->透明标签1->text(), atStart);
    EXPECT_EQ(f.window->keywordHistory()->keywords(), (std::vector<std::string>{"中文", "abc"}));
}

}  // namespace
}  // namespace musha
