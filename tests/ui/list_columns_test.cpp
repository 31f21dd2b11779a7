// SPDX-License-Identifier: GPL-3.0-or-later
// The swarm columns of the result list (做种, 下载, 日期, 站点): hidden at first, shown and hidden from the
// header's context menu, sorted by a header click with unknown values last, and remembered across windows
// in the state folder; and the list's keys: Space, Tab into the list, the filter's Return and Down, and the
// keyboard's row menu. Real widgets, offscreen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QRegularExpression>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "text/encoding.h"
#include "ui/list_columns.h"
#include "window_fixture.h"

namespace musha {
namespace {

using testing::u8;
using testing::waitFor;
using testing::WindowFixture;

ResultRow swarmRow(const char* title, std::optional<std::int64_t> seeders, std::optional<std::int64_t> leechers,
                   std::optional<std::int64_t> published, const char* site) {
    ResultRow row{title, "1 GB", "magnet:?xt=urn:btih:" + std::string(40, title[0] == ' ' ? 'f' : title[0]),
                  utf8ToGbk(site), "octopus", 1ULL << 30};
    row.seeders = seeders;
    row.leechers = leechers;
    row.published = published;
    return row;
}

// Each test gets a state folder of its own, so the columns file of one is never read by another.
class SwarmColumnsTest : public ::testing::Test {
protected:
    SwarmColumnsTest() : savedState_(qgetenv("XDG_STATE_HOME")) {
        qputenv("XDG_STATE_HOME", state_.path().toUtf8());
    }
    ~SwarmColumnsTest() override { qputenv("XDG_STATE_HOME", savedState_); }

    std::string columnsFile() const { return state_.path().toStdString() + "/musha/columns"; }

    static void fill(WindowFixture& f) {
        f.window->超级列表框1->appendRows({
            swarmRow("a", 5, 1, 1700000000, "乙站"),
            swarmRow("b", std::nullopt, std::nullopt, 1800000000, ""),
            swarmRow("c", 40, 9, std::nullopt, "甲站"),
            swarmRow("d", 12, std::nullopt, 1600000000, "乙站"),
        });
    }

    static QStringList titles(WindowFixture& f) {
        QStringList shown;
        ResultList* list = f.window->超级列表框1;
        for (int row = 0; row < list->rowCount(); ++row) shown << list->model()->index(row, 0).data().toString();
        return shown;
    }

    // Right click on the header picture, then the menu's item for `column`.
    static void toggleFromHeaderMenu(WindowFixture& f, int column) {
        QWidget* picture = f.window->图片框1;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(100, 9), picture->mapToGlobal(QPoint(100, 9)));
        QApplication::sendEvent(picture, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu, f.window->listControls()->columns()->menu());
        QAction* item = f.window->listControls()->columns()->action(column);
        ASSERT_TRUE(menu->actions().contains(item));
        item->trigger();
        menu->close();
    }

    // A click on the middle of `column`'s part of the header picture.
    static void clickColumnHeader(WindowFixture& f, int column) {
        const auto [left, width] = f.window->listControls()->columns()->spanOnPicture(column);
        ASSERT_GT(width, 0);
        QTest::mouseClick(f.window->图片框1, Qt::LeftButton, {}, QPoint(left + width / 2, 9));
    }

    QTemporaryDir state_;
    QByteArray savedState_;
};

TEST_F(SwarmColumnsTest, HiddenAtFirstStartAndTheListKeepsItsFourColumns) {
    WindowFixture f;
    f.window->show();
    QHeaderView* header = f.window->超级列表框1->header();
    for (int column : ListColumns::kSwarmColumns) {
        EXPECT_FALSE(f.window->超级列表框1->isColumnShown(column)) << column;
        EXPECT_FALSE(f.window->listControls()->columns()->action(column)->isChecked());
    }
    EXPECT_EQ(f.window->超级列表框1->model()->columnCount(), 4);
    EXPECT_EQ(header->sectionSize(kTitleColumn), 540);
    EXPECT_EQ(header->sectionSize(kSizeColumn), 100);
    EXPECT_FALSE(std::filesystem::exists(columnsFile()));  // nothing written until asked
}

// Each column, shown from the header menu: its cells, the room it takes from the title column, and a
// header click on it sorting one way, the other (unknown values last both ways), then collation order.
TEST_F(SwarmColumnsTest, EachShownColumnShowsItsCellsAndSortsWithUnknownLast) {
    const auto local = [](std::int64_t seconds) {
        return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString("yyyy-MM-dd HH:mm");
    };
    const struct {
        const char* name;
        int column;
        QStringList cells;  // rows a, b, c, d
        QStringList ascending;
        QStringList descending;
    } cases[] = {
        {"seeders", kSeedersColumn, {"5", "", "40", "12"}, {"a", "d", "c", "b"}, {"c", "d", "a", "b"}},
        {"leechers", kLeechersColumn, {"1", "", "9", ""}, {"a", "c", "b", "d"}, {"c", "a", "b", "d"}},
        {"date", kDateColumn, {local(1700000000), local(1800000000), "", local(1600000000)}, {"d", "a", "b", "c"},
         {"b", "a", "d", "c"}},
        // GBK puts 甲 (BCD7) before 乙 (D2D2); the row of no named site last.
        {"site", kSiteColumn, {u8("乙站"), "", u8("甲站"), u8("乙站")}, {"c", "a", "d", "b"}, {"a", "d", "c", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowFixture f;
        f.window->show();
        fill(f);
        ResultList* list = f.window->超级列表框1;
        toggleFromHeaderMenu(f, c.column);
        ASSERT_TRUE(list->isColumnShown(c.column));
        const int width = list->header()->sectionSize(c.column);
        EXPECT_GT(width, 0);
        EXPECT_EQ(list->header()->sectionSize(kTitleColumn) + width, 540);  // the list keeps its width
        QStringList cells;
        for (int row = 0; row < list->rowCount(); ++row) cells << list->model()->index(row, c.column).data().toString();
        EXPECT_EQ(cells, c.cells);

        clickColumnHeader(f, c.column);
        EXPECT_EQ(titles(f), c.ascending);
        EXPECT_TRUE(f.window->listControls()->sortMark()->isVisible());
        clickColumnHeader(f, c.column);
        EXPECT_EQ(titles(f), c.descending);
        clickColumnHeader(f, c.column);
        EXPECT_EQ(titles(f), (QStringList{"a", "b", "c", "d"}));

        toggleFromHeaderMenu(f, c.column);  // hidden again: the list as it was
        EXPECT_FALSE(list->isColumnShown(c.column));
        EXPECT_EQ(list->header()->sectionSize(kTitleColumn), 540);
    }
}

// The dates read as people read them: local time to the minute, not ISO text in UTC.
TEST_F(SwarmColumnsTest, TheDateColumnShowsLocalTimeToTheMinute) {
    WindowFixture f;
    fill(f);
    f.window->listControls()->columns()->setShown(kDateColumn, true);
    const QString date = f.window->超级列表框1->model()->index(0, kDateColumn).data().toString();
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$").match(date).hasMatch()) << date.toStdString();
    EXPECT_EQ(QDateTime::fromString(date, "yyyy-MM-dd HH:mm").toSecsSinceEpoch(), 1700000000 - 20);
}

// What is shown, and the widths, are there again in the next window; a hand-edited width is bounded.
TEST_F(SwarmColumnsTest, ShownColumnsAndWidthsAreRememberedAcrossWindows) {
    int dateWidth = 0;
    {
        WindowFixture first;
        first.window->show();
        toggleFromHeaderMenu(first, kDateColumn);
        toggleFromHeaderMenu(first, kSeedersColumn);
        // Dragging the date column's left edge 30 pixels left widens it by as much, from the title.
        QWidget* picture = first.window->图片框1;
        const auto [left, width] = first.window->listControls()->columns()->spanOnPicture(kDateColumn);
        const auto mouse = [&](QEvent::Type type, int x, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(x, 9), picture->mapToGlobal(QPointF(x, 9)), Qt::LeftButton, held, {});
            QApplication::sendEvent(picture, &event);
        };
        mouse(QEvent::MouseButtonPress, left, Qt::LeftButton);
        mouse(QEvent::MouseMove, left - 15, Qt::LeftButton);
        mouse(QEvent::MouseMove, left - 30, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, left - 30, Qt::NoButton);
        EXPECT_EQ(first.window->超级列表框1->header()->sectionSize(kDateColumn), width + 30);
        EXPECT_EQ(first.window->listControls()->sortMark()->isVisible(), false);  // a drag does not sort
        EXPECT_FALSE(first.window->超级列表框1->resultModel().arranged());
        dateWidth = width + 30;
    }
    {
        WindowFixture second;
        ResultList* list = second.window->超级列表框1;
        EXPECT_TRUE(list->isColumnShown(kDateColumn));
        EXPECT_TRUE(list->isColumnShown(kSeedersColumn));
        EXPECT_FALSE(list->isColumnShown(kLeechersColumn));
        EXPECT_FALSE(list->isColumnShown(kSiteColumn));
        EXPECT_TRUE(second.window->listControls()->columns()->action(kDateColumn)->isChecked());
        EXPECT_EQ(list->header()->sectionSize(kDateColumn), dateWidth);
        EXPECT_EQ(list->header()->sectionSize(kTitleColumn),
                  540 - list->header()->sectionSize(kDateColumn) - list->header()->sectionSize(kSeedersColumn));
    }
    std::ofstream(columnsFile(), std::ios::trunc) << "date 1 130\nsite 1 99999\nseeders 0 50\nnonsense\n";
    WindowFixture third;
    QHeaderView* header = third.window->超级列表框1->header();
    EXPECT_EQ(header->sectionSize(kDateColumn), 130);
    EXPECT_EQ(header->sectionSize(kSiteColumn), kSwarmColumnMaxWidth);
    EXPECT_FALSE(third.window->超级列表框1->isColumnShown(kSeedersColumn));
}

// A columns file that cannot be read or written costs one line of warning, never the window.
TEST_F(SwarmColumnsTest, AFileThatCannotBeKeptIsOneWarningLine) {
    std::filesystem::create_directories(columnsFile());  // a folder in the file's place
    WindowFixture f;
    f.window->show();
    const QString atStart = f.window->透明标签1->text();
    EXPECT_FALSE(f.window->超级列表框1->isColumnShown(kSeedersColumn));
    toggleFromHeaderMenu(f, kSeedersColumn);
    EXPECT_TRUE(f.window->超级列表框1->isColumnShown(kSeedersColumn));  // shown all the same
    EXPECT_TRUE(f.window->透明标签1->text().startsWith(u8("列的设置未能保存："))) << f.window->透明标签1->text().toStdString();
    EXPECT_FALSE(f.window->透明标签1->text().contains('\n'));
    f.window->透明标签1->setText(atStart);
    toggleFromHeaderMenu(f, kSeedersColumn);
    EXPECT_EQ(f.window->透明标签1->text(), atStart);  // said once
}

// The list's keys: what is seen as current is what is selected, and what Ctrl+C copies.
class ListKeysTest : public ::testing::Test {
protected:
    ListKeysTest() {
        f.window->show();
        QApplication::setActiveWindow(f.window.get());
        list()->appendRows({swarmRow("alpha", 1, 1, 1, "x"), swarmRow("beta", 2, 2, 2, "x"),
                            swarmRow(" blank first", 3, 3, 3, "x"), swarmRow("gamma", 4, 4, 4, "x")});
    }

    ResultList* list() { return f.window->超级列表框1; }
    QString addressOf(int row) { return QString::fromStdString(list()->cell(row, kAddressColumn)); }
    QString copied() {
        QGuiApplication::clipboard()->setText("nothing");
        testing::pressCopy(list());
        return QGuiApplication::clipboard()->text();
    }

    WindowFixture f;
};

TEST_F(ListKeysTest, SpaceSelectsTheCurrentRowAndDoesNotJumpToATitleWithABlank) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    list()->setFocus(Qt::MouseFocusReason);
    list()->setCurrentIndex(list()->model()->index(1, 0));
    list()->clearSelection();
    QTest::keyClick(list(), Qt::Key_Space);
    EXPECT_EQ(list()->currentIndex().row(), 1);
    EXPECT_EQ(list()->selectedRow(), 1);
    EXPECT_EQ(copied(), addressOf(1));
}

TEST_F(ListKeysTest, ComingInByTheKeyboardSelectsTheRowTheFocusStandsOn) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    const struct {
        const char* name;
        std::function<void()> comeIn;
        int selected;
    } cases[] = {
        {"Tab from 下一页, the last button before the list",
         [&] {
             f.window->下一页->setFocus();
             QTest::keyClick(f.window->下一页, Qt::Key_Tab);
         },
         0},
        {"Return in the filter",
         [&] {
             f.window->listControls()->showFilter();
             QTest::keyClick(f.window->listControls()->filterField(), Qt::Key_Return);
         },
         0},
        {"Down in the filter",
         [&] {
             f.window->listControls()->showFilter();
             QTest::keyClick(f.window->listControls()->filterField(), Qt::Key_Down);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list()->clearSelection();
        list()->setCurrentIndex({});
        c.comeIn();
        ASSERT_TRUE(waitFor([&] { return list()->hasFocus(); }));
        EXPECT_EQ(list()->selectedRow(), c.selected);
        EXPECT_EQ(list()->currentIndex().row(), c.selected);
        EXPECT_EQ(copied(), addressOf(c.selected));
        QTest::keyClick(list(), Qt::Key_Down);  // Down goes on from the row seen as current
        EXPECT_EQ(list()->selectedRow(), c.selected + 1);
        f.window->listControls()->hideFilter();
    }
}

TEST_F(ListKeysTest, ShiftF10AndTheMenuKeyOpenTheRowMenuAtTheCurrentRow) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}, {"Menu", Qt::Key_Menu, Qt::NoModifier}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list()->setFocus(Qt::MouseFocusReason);
        list()->setCurrentIndex(list()->model()->index(3, 0));
        QTest::keyClick(list(), c.key, c.modifiers);
        QMenu* menu = nullptr;
        ASSERT_TRUE(waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
        EXPECT_EQ(menu, f.window->菜单);
        const QRect row = list()->visualRect(list()->model()->index(3, 0));
        const QPoint rowOnScreen = list()->viewport()->mapToGlobal(row.topLeft());
        EXPECT_NEAR(menu->pos().y(), rowOnScreen.y() + row.height(), row.height() + 2);
        EXPECT_EQ(list()->selectedRow(), 3);
        menu->close();
        QTest::keyRelease(list(), Qt::Key_Shift);
    }
}

}  // namespace
}  // namespace musha
