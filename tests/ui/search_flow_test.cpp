// SPDX-License-Identifier: GPL-3.0-or-later
// Searches from the window against the site simulator over real HTTP.
#include <gtest/gtest.h>

#include <functional>

#include <thread>

#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>

#include "expected_rows.h"
#include "text/encoding.h"
#include "window_fixture.h"

namespace musha {
namespace {

using testing::SimulatedSites;
using testing::u8;
using testing::waitFor;
using testing::WindowFixture;

enum class Cycle { NewSearch, PageTurn };

// The rows a correct collation shows for `keyword` at `page`: ResourceSea is never paged, and page turns
// send Cili the portal placeholder, which has no hits.
std::vector<ResultRow> expectedRows(const std::string& keywordUtf8, int page, const test::PerSite& hits,
                                    Cycle cycle = Cycle::NewSearch) {
    test::PerSite pages = test::everySite(page);
    pages[sim::indexOf(sim::Site::ResourceSea)] = 1;
    if (cycle == Cycle::PageTurn) pages[sim::indexOf(sim::Site::Cili)] = 0;
    return test::expectedRows(keywordUtf8, pages, hits);
}

std::vector<ResultRow> shownRows(const MainWindow& window) {
    std::vector<ResultRow> rows;
    const ResultList* list = window.超级列表框1;
    for (int row = 0; row < list->rowCount(); ++row)
        rows.push_back(*list->resultModel().identity(row));  // the whole row: cells, source id and bytes
    return rows;
}

class SearchFlow : public ::testing::Test {
protected:
    SearchFlow() : f(sites.config()) {
        const std::array<int, 6> hits = {3, 2, 4, 2, 1, 3};
        for (sim::Site id : sim::kSites) sites.sites.setBehaviour(id, {.hits = hits[indexOf(id)]});
        f.window->show();
    }

    bool waitForCollation() { return waitFor([&] { return !f.window->结果框->isVisible(); }); }

    SimulatedSites sites;
    WindowFixture f;
    const std::array<int, 6> hits = {3, 2, 4, 2, 1, 3};
};

TEST_F(SearchFlow, ButtonSearchShowsEverySourceInCollationOrder) {
    testing::typeText(f.window->编辑框1, u8("星际"));
    QTest::mouseClick(f.window->搜索, Qt::LeftButton);
    EXPECT_TRUE(f.window->结果框->isVisible());
    EXPECT_TRUE(f.window->加载->isVisible());
    EXPECT_TRUE(f.window->时钟1.isActive());
    ASSERT_TRUE(waitForCollation());
    EXPECT_FALSE(f.window->加载->isVisible());
    EXPECT_FALSE(f.window->时钟1.isActive());
    EXPECT_EQ(shownRows(*f.window), expectedRows("星际", 1, hits));
    EXPECT_EQ(f.window->结果1->text(), u8("得到结果3条"));
    EXPECT_EQ(f.window->结果6->text(), u8("得到结果1条"));
}

TEST_F(SearchFlow, EnterSearchesLikeTheButton) {
    QApplication::setActiveWindow(f.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    testing::typeText(f.window->编辑框1, "abc");
    QTest::keyClick(f.window->编辑框1, Qt::Key_Return);
    EXPECT_TRUE(f.window->结果框->isVisible());
    ASSERT_TRUE(waitForCollation());
    EXPECT_EQ(shownRows(*f.window), expectedRows("abc", 1, hits));
}

TEST_F(SearchFlow, PagesForwardAndBackWithThePageLabel) {
    f.window->编辑框1->setText("abc");
    f.window->startSearch();
    ASSERT_TRUE(waitForCollation());
    QTest::mouseClick(f.window->下一页, Qt::LeftButton);
    EXPECT_EQ(f.window->页数标签->text(), u8("第2页资源结果"));
    ASSERT_TRUE(waitForCollation());
    EXPECT_EQ(shownRows(*f.window), expectedRows("abc", 2, hits, Cycle::PageTurn));
    QTest::mouseClick(f.window->上一页, Qt::LeftButton);
    EXPECT_EQ(f.window->页数标签->text(), u8("第1页资源结果"));
    ASSERT_TRUE(waitForCollation());
    EXPECT_EQ(shownRows(*f.window), expectedRows("abc", 1, hits, Cycle::PageTurn));
}

// After a search the header says the page and the row count; at start it says nothing more than it did.
TEST_F(SearchFlow, TheHeaderShowsThePageAndTheRowCountAfterASearch) {
    EXPECT_FALSE(f.window->resultsSummary()->isVisible());
    f.window->编辑框1->setText("abc");
    f.window->startSearch();
    ASSERT_TRUE(waitForCollation());
    const int rows = static_cast<int>(expectedRows("abc", 1, hits).size());
    EXPECT_EQ(f.window->resultsSummary()->text(), u8("第1页 · %1 条").arg(rows));
    EXPECT_TRUE(f.window->resultsSummary()->isVisible());
    f.window->nextPage();
    ASSERT_TRUE(waitForCollation());
    EXPECT_TRUE(f.window->resultsSummary()->text().startsWith(u8("第2页 · ")));
}

TEST_F(SearchFlow, PreviousPageAtTheFirstPageOnlySaysSo) {
    QString shown, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(100, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        title = box->windowTitle();
        icon = box->icon();
        box->accept();
    });
    QTest::mouseClick(f.window->上一页, Qt::LeftButton);
    EXPECT_EQ(shown, u8("已是第一页"));
    EXPECT_EQ(title, u8("信息："));
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_FALSE(f.window->结果框->isVisible());
    EXPECT_FALSE(f.window->时钟1.isActive());
    EXPECT_EQ(f.session.page(), 0);
}

// The window's keys, each pressed where the user would press it: Alt+Right and Alt+Left turn the page,
// Escape collects while a site stalls, Ctrl+L goes to the keyword box.
TEST_F(SearchFlow, KeysTurnPagesCollectAndGoToTheKeywordBox) {
    QApplication::setActiveWindow(f.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    f.window->编辑框1->setText("abc");
    f.window->startSearch();
    ASSERT_TRUE(waitForCollation());
    ResultList* list = f.window->超级列表框1;
    const struct {
        const char* name;
        QKeySequence key;
        std::function<void()> before;
        std::function<bool()> done;
    } keys[] = {
        {"Alt+Right", QKeySequence(Qt::ALT | Qt::Key_Right), [] {}, [&] { return f.session.page() == 2; }},
        {"Alt+Left", QKeySequence(Qt::ALT | Qt::Key_Left), [] {}, [&] { return f.session.page() == 1; }},
        {"Escape",
         QKeySequence(Qt::Key_Escape),
         [&] {
             sites.sites.setBehaviour(sim::Site::Lesou, {.hits = 2, .stall = true});
             f.window->startSearch();
             ASSERT_TRUE(waitFor([&] { return f.window->结果6->text() != u8("正在获取..."); }));
         },
         [&] { return !f.window->结果框->isVisible() && !f.session.cycleOpen(); }},
        {"Ctrl+L", QKeySequence(Qt::CTRL | Qt::Key_L), [] {},
         [&] { return f.window->编辑框1->hasFocus() && f.window->编辑框1->selectedText() == "abc"; }},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        k.before();
        list->setFocus();
        QTest::keySequence(list, k.key);
        QTest::keyRelease(list, Qt::Key_Alt);  // QTest leaves a modifier counted as held
        EXPECT_TRUE(waitFor([&] { return k.done(); }));
        waitForCollation();
        sites.sites.setBehaviour(sim::Site::Lesou, {.hits = 2});
    }
}

TEST_F(SearchFlow, CancelAndCollectWhileOneSiteStalls) {
    sites.sites.setBehaviour(sim::Site::Lesou, {.hits = 2, .stall = true});
    f.window->编辑框1->setText("abc");
    f.window->startSearch();
    ASSERT_TRUE(waitFor([&] { return f.window->结果6->text() != u8("正在获取..."); }));
    ASSERT_TRUE(waitFor([&] {
        for (sim::Site id : sim::kSites)
            if (id != sim::Site::Lesou && f.window->statusLabel(sim::sourceId(id))->text() == u8("正在获取..."))
                return false;
        return true;
    }));
    // A poll tick after the five reported: it must keep waiting for Lesou.
    QSignalSpy ticks(&f.window->时钟1, &QTimer::timeout);
    ASSERT_TRUE(waitFor([&] { return ticks.count() > 0; }));
    EXPECT_TRUE(f.window->结果框->isVisible());
    QTest::mouseClick(f.window->获取结果, Qt::LeftButton);
    EXPECT_FALSE(f.window->结果框->isVisible());
    EXPECT_FALSE(f.window->时钟1.isActive());
    std::array<int, 6> withoutLesou = hits;
    withoutLesou[indexOf(sim::Site::Lesou)] = 0;
    EXPECT_EQ(shownRows(*f.window), expectedRows("abc", 1, withoutLesou));
}

TEST_F(SearchFlow, ALateResultOfAnEarlierCycleNeverReachesTheList) {
    sites.sites.setBehaviour(sim::Site::Octopus, {.hits = 3, .delay = std::chrono::milliseconds(1500)});
    f.window->编辑框1->setText("old");
    f.window->startSearch();
    ASSERT_TRUE(waitFor([&] { return sites.sites.requestTargets(sim::Site::Octopus).size() == 1; }));
    sites.sites.setBehaviour(sim::Site::Octopus, {.hits = 3});
    f.window->编辑框1->setText("new");
    f.window->startSearch();
    ASSERT_TRUE(waitForCollation());
    // Every worker of the old cycle has ended and handed in its result, and what it posted has arrived.
    ASSERT_TRUE(waitFor([&] { return f.session.workersRunning() == 0; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(shownRows(*f.window), expectedRows("new", 1, hits));
    EXPECT_EQ(f.window->结果1->text(), u8("得到结果3条"));
}

TEST_F(SearchFlow, AListEmptiedSignalQueuedBeforeCancelAndCollectLeavesTheCollectedList) {
    f.window->编辑框1->setText("abc");
    f.window->startSearch();
    // No event is processed meanwhile, so the poll cannot collate first.
    ASSERT_TRUE(f.session.waitUntilAllReported(std::chrono::seconds(20)));
    // The Octopus worker's signal, sent from its thread while the cycle is open, waits in the queue...
    std::thread([&, cycle = f.session.currentCycle()] { f.engine.bridge.listEmptied(cycle); }).join();
    // ...until after 取消并获取 has closed the cycle and filled the list.
    f.window->collectResults();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(shownRows(*f.window), expectedRows("abc", 1, hits));
}

}  // namespace
}  // namespace musha
