// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting by a header click, the filter field, merging the same torrent, the download tool and copying
// several rows, on the real window (offscreen).
#include <gtest/gtest.h>

#include <functional>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

#include "sources/builtin_sources.h"
#include "sources/pattern_reader.h"
#include "text/encoding.h"
#include "ui/local_date.h"
#include "window_fixture.h"

namespace musha {
namespace {

using testing::typeText;
using testing::u8;
using testing::waitFor;
using testing::WindowFixture;

const std::string kHash = "c12fe1c06bba254a9dc9f519b335aa7c1367a88a";
const std::string kBase32 = "YEX6DQDLXISUVHOJ6UM3GNNKPQJWPKEK";  // the same hash

class ListControlsTest : public ::testing::Test {
protected:
    ListControlsTest() {
        f.window->show();
        list()->appendRows({
            {"Beta 1080p", "2 GB", "magnet:?xt=urn:btih:" + kHash, utf8ToGbk("章鱼"), "octopus", 2ULL << 30},
            {"alpha cam", "700 MB", "magnet:?xt=urn:btih:" + std::string(40, 'a'), utf8ToGbk("章鱼"), "octopus", 700ULL << 20},
            {utf8ToGbk("中文 1080P"), utf8ToGbk("未知"), "http://h31bt.invalid/x?xt=urn:btih:" + kBase32, "h31bt", "h31bt"},
            {"gamma 1080p cam", "3 GB", "magnet:?xt=urn:btih:" + kBase32, utf8ToGbk("乐搜"), "lesou", 3ULL << 30},
            {"delta", "1 GB", "12345678", utf8ToGbk("资源海"), "resourcesea", 1ULL << 30},
        });
    }

    ResultList* list() { return f.window->超级列表框1; }
    ListControls* controls() { return f.window->listControls(); }

    QStringList titles() {
        QStringList shown;
        for (int row = 0; row < list()->rowCount(); ++row) shown << list()->model()->index(row, 0).data().toString();
        return shown;
    }

    void clickHeader(int x) { QTest::mouseClick(f.window->图片框1, Qt::LeftButton, {}, QPoint(x, 9)); }

    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
        const QRect rect = list()->visualRect(list()->model()->index(row, 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, rect.center());
    }

    QString copiedFrom(int row) {
        clickRow(row);
        f.window->copyDownloadAddress();
        return QGuiApplication::clipboard()->text();
    }

    WindowFixture f;
};

TEST_F(ListControlsTest, NothingChangesUntilAsked) {
    EXPECT_EQ(titles(), (QStringList{"Beta 1080p", "alpha cam", u8("中文 1080P"), "gamma 1080p cam", "delta"}));
    EXPECT_FALSE(controls()->sortMark()->isVisible());
    EXPECT_FALSE(controls()->filterField()->isVisible());
    EXPECT_FALSE(controls()->mergeAction()->isChecked());
    EXPECT_TRUE(f.window->透明标签1->text().startsWith(u8("完整版沐砂：")));
}

TEST_F(ListControlsTest, HeaderClicksSortAscendingDescendingThenCollationAndCopyTakesTheRowShown) {
    clickHeader(100);  // 电影区
    EXPECT_EQ(titles(), (QStringList{"alpha cam", "Beta 1080p", "delta", "gamma 1080p cam", u8("中文 1080P")}));
    EXPECT_TRUE(controls()->sortMark()->isVisible());
    EXPECT_EQ(controls()->sortMark()->text(), u8("▲"));
    EXPECT_EQ(copiedFrom(0), QString::fromStdString("magnet:?xt=urn:btih:" + std::string(40, 'a')));

    clickHeader(100);
    EXPECT_EQ(titles().front(), u8("中文 1080P"));
    EXPECT_EQ(controls()->sortMark()->text(), u8("▼"));

    clickHeader(100);
    EXPECT_EQ(titles(), (QStringList{"Beta 1080p", "alpha cam", u8("中文 1080P"), "gamma 1080p cam", "delta"}));
    EXPECT_FALSE(controls()->sortMark()->isVisible());

    clickHeader(590);  // 大 小: known sizes ascending, unknown last
    EXPECT_EQ(titles(), (QStringList{"alpha cam", "delta", "Beta 1080p", "gamma 1080p cam", u8("中文 1080P")}));
    EXPECT_EQ(copiedFrom(2), QString::fromStdString("magnet:?xt=urn:btih:" + kHash));
    EXPECT_GT(controls()->sortMark()->x(), 541);  // the mark stands by the size caption
}

TEST_F(ListControlsTest, CtrlFFiltersIncludeAndExcludeAndEscapeClearsAndHides) {
    QApplication::setActiveWindow(f.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    QTest::keyClick(f.window.get(), Qt::Key_F, Qt::ControlModifier);
    QLineEdit* field = controls()->filterField();
    ASSERT_TRUE(waitFor([&] { return field->isVisible() && field->hasFocus(); }));

    typeText(field, u8("1080P　-cam"));  // a full-width blank between the words
    EXPECT_EQ(titles(), (QStringList{"Beta 1080p", u8("中文 1080P")}));
    EXPECT_EQ(f.window->透明标签1->text(), u8("显示 2 / 5 条"));

    // The field covers neither the list header nor any button.
    const QRect fieldArea = field->geometry();
    EXPECT_FALSE(fieldArea.intersects(f.window->图片框1->geometry()));
    for (QWidget* button : {static_cast<QWidget*>(f.window->搜索), static_cast<QWidget*>(f.window->上一页),
                            static_cast<QWidget*>(f.window->下一页), static_cast<QWidget*>(f.window->图形按钮1),
                            static_cast<QWidget*>(f.window->图形按钮2)})
        EXPECT_FALSE(fieldArea.intersects(button->geometry())) << button->objectName().toStdString();

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(titles().size(), 5);
    EXPECT_TRUE(f.window->透明标签1->text().startsWith(u8("完整版沐砂：")));
}

// Return in the filter field keeps the filter and moves to the list; it starts no search.
TEST_F(ListControlsTest, ReturnInTheFilterKeepsItAndGoesToTheList) {
    QApplication::setActiveWindow(f.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    QTest::keyClick(f.window.get(), Qt::Key_F, Qt::ControlModifier);
    QLineEdit* field = controls()->filterField();
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    typeText(field, "cam");
    const std::uint64_t cycle = f.session.currentCycle();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return list()->hasFocus(); }));
    EXPECT_EQ(field->text(), "cam");
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(titles(), (QStringList{"alpha cam", "gamma 1080p cam"}));
    EXPECT_EQ(f.session.currentCycle(), cycle);
    EXPECT_FALSE(f.window->结果框->isVisible());
}

// The filter field takes its place from the list, so the last row stays in view above it; the list has
// its height back when the field closes. The scroll bar begins below the header picture, so its up arrow
// can be clicked.
TEST_F(ListControlsTest, TheFilterFieldCoversNoRowAndTheScrollBarStartsBelowTheHeader) {
    std::vector<ResultRow> many;
    for (int i = 0; i < 100; ++i) many.push_back({"row " + std::to_string(i), "1 GB", "magnet:?xt=urn:btih:" + kHash, "h31bt"});
    list()->appendRows(std::move(many));
    const int height = list()->height();
    QScrollBar* bar = list()->verticalScrollBar();
    ASSERT_TRUE(waitFor([&] { return bar->isVisible(); }));
    EXPECT_GT(bar->mapTo(f.window.get(), QPoint(0, 0)).y(), f.window->图片框1->geometry().bottom());

    controls()->showFilter();
    QLineEdit* field = controls()->filterField();
    EXPECT_LT(list()->geometry().bottom(), field->geometry().top());
    const QModelIndex last = list()->model()->index(list()->rowCount() - 1, 0);
    list()->scrollTo(last);
    const QRect lastRow = list()->visualRect(last);
    EXPECT_LE(list()->viewport()->mapTo(f.window.get(), lastRow.bottomLeft()).y(), field->geometry().top());
    controls()->hideFilter();
    EXPECT_EQ(list()->height(), height);
}

// Sorting and filtering keep the selected rows selected, wherever they now stand.
TEST_F(ListControlsTest, SortingAndFilteringKeepTheSelection) {
    const auto selectedTitles = [this] {
        QStringList titles;
        for (int row : list()->selectedRowNumbers()) titles << list()->model()->index(row, 0).data().toString();
        titles.sort();
        return titles;
    };
    clickRow(0);
    clickRow(3, Qt::ControlModifier);
    const QStringList selected = {"Beta 1080p", "gamma 1080p cam"};
    ASSERT_EQ(selectedTitles(), selected);
    const struct {
        const char* name;
        std::function<void()> arrange;
    } arrangements[] = {
        {"sorted by title", [&] { clickHeader(30); }},
        {"sorted by size", [&] { clickHeader(590); }},
        {"filtered", [&] {
             controls()->showFilter();
             typeText(controls()->filterField(), "1080");
         }},
    };
    for (const auto& a : arrangements) {
        SCOPED_TRACE(a.name);
        a.arrange();
        EXPECT_EQ(selectedTitles(), selected);
    }
}

TEST_F(ListControlsTest, MergeTogglesRowsOfOneInfoHashIntoOne) {
    controls()->mergeAction()->trigger();
    // Rows 0, 2 (the h31bt link, base32) and 3 (base32) share one hash; the 资源海 seed never merges.
    ASSERT_EQ(list()->rowCount(), 3);
    EXPECT_EQ(list()->cell(0, 0), "Beta 1080p");
    EXPECT_EQ(list()->cell(0, 1), "3 GB");
    EXPECT_EQ(list()->cell(0, 2), "magnet:?xt=urn:btih:" + kHash);
    EXPECT_EQ(list()->cell(0, 3), utf8ToGbk("章鱼, h31bt, 乐搜"));
    EXPECT_EQ(f.window->透明标签1->text(), u8("显示 3 / 3 条，合并了 2 条相同资源"));

    controls()->mergeAction()->trigger();
    EXPECT_EQ(list()->rowCount(), 5);
    EXPECT_TRUE(f.window->透明标签1->text().startsWith(u8("完整版沐砂：")));
}

// The row menu's sort items come after the list's own items, in the order they were added; the tooltip
// tells what a row carries beside its columns.
TEST_F(ListControlsTest, TheRowMenuSortsBySeedersOrDateAndTheTooltipTellsTheRowsCells) {
    auto row = [](const char* title, std::optional<std::int64_t> seeders, std::optional<std::int64_t> published) {
        ResultRow r{title, "1 GB", "magnet:?xt=urn:btih:" + std::string(40, title[0]), utf8ToGbk("海湾")};
        r.seeders = seeders;
        r.leechers = seeders ? std::optional<std::int64_t>(*seeders / 2) : std::nullopt;
        r.published = published;
        return r;
    };
    list()->clear();
    list()->appendRows({row("a", 5, 1700000000), row("b", std::nullopt, 1800000000), row("c", 40, std::nullopt),
                        row("d", 12, 1600000000)});

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), list()->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(list()->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[items.size() - 3], controls()->mergeAction());
    EXPECT_EQ(items[items.size() - 2], controls()->sortBySeedersAction());
    EXPECT_EQ(items.last(), controls()->sortByDateAction());
    menu->close();

    controls()->sortBySeedersAction()->trigger();
    EXPECT_EQ(titles(), (QStringList{"c", "d", "a", "b"}));  // most seeders first, unknown last
    EXPECT_TRUE(controls()->sortBySeedersAction()->isChecked());
    EXPECT_FALSE(controls()->sortMark()->isVisible());
    controls()->sortByDateAction()->trigger();
    EXPECT_EQ(titles(), (QStringList{"b", "a", "d", "c"}));  // newest first
    EXPECT_FALSE(controls()->sortBySeedersAction()->isChecked());
    EXPECT_TRUE(controls()->sortByDateAction()->isChecked());
    controls()->sortByDateAction()->trigger();
    EXPECT_EQ(titles(), (QStringList{"a", "b", "c", "d"}));  // chosen again: collation order
    EXPECT_FALSE(controls()->sortByDateAction()->isChecked());

    const auto tooltip = [this](int row) { return list()->model()->index(row, 0).data(Qt::ToolTipRole).toString(); };
    // Dates in this machine's time zone (window_tour_test.cpp pins one and checks the text).
    EXPECT_EQ(tooltip(0), u8("a\n来源：海湾\n大小：1 GB\n做种 5，下载 2\n发布：") + localDateText(1700000000));
    EXPECT_EQ(tooltip(1), u8("b\n来源：海湾\n大小：1 GB\n发布：") + localDateText(1800000000));
    EXPECT_EQ(tooltip(2), u8("c\n来源：海湾\n大小：1 GB\n做种 40，下载 20"));
}

TEST_F(ListControlsTest, DownloadToolGetsMagnetAddressesOnly) {
    QStringList handed;
    controls()->openMagnet = [&](const QUrl& url) { handed << url.toString(QUrl::FullyEncoded); };
    for (int row = 0; row < list()->rowCount(); ++row) {
        clickRow(row);
        controls()->openAction()->trigger();
    }
    EXPECT_EQ(handed, (QStringList{QString::fromStdString("magnet:?xt=urn:btih:" + kHash),
                                   QString::fromStdString("magnet:?xt=urn:btih:" + std::string(40, 'a')),
                                   QString::fromStdString("magnet:?xt=urn:btih:" + kBase32)}));

    // The item is offered only for a magnet row.
    for (const auto& [row, offered] : {std::pair{0, true}, std::pair{2, false}}) {
        clickRow(row);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), list()->viewport()->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(list()->viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(controls()->openAction()->isEnabled(), offered) << row;
        EXPECT_TRUE(menu->actions().contains(controls()->filterAction()));
        menu->close();
    }
}

TEST_F(ListControlsTest, CtrlAndShiftClicksSelectSeveralRowsAndCopyTakesEveryAddress) {
    clickRow(0);
    clickRow(3, Qt::ControlModifier);
    f.window->copyDownloadAddress();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromStdString("magnet:?xt=urn:btih:" + kHash + "\nmagnet:?xt=urn:btih:" + kBase32));

    clickRow(1);
    clickRow(2, Qt::ShiftModifier);
    f.window->copyDownloadAddress();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromStdString("magnet:?xt=urn:btih:" + std::string(40, 'a') +
                                     "\nhttp://h31bt.invalid/x?xt=urn:btih:" + kBase32));
    EXPECT_EQ(f.window->透明标签1->text(), u8("复制成功"));
}

// Ctrl+C in the list copies what 复制下载地址 copies: the addresses, not the titles. Of several rows those
// with a download address are copied, and the bottom line says how many had none (资源海's seed ids).
TEST_F(ListControlsTest, CtrlCCopiesTheSelectedAddressesAndSaysWhatWasLeftOut) {
    const QString all = QString::fromStdString("magnet:?xt=urn:btih:" + kHash + "\nmagnet:?xt=urn:btih:" +
                                               std::string(40, 'a') + "\nhttp://h31bt.invalid/x?xt=urn:btih:" +
                                               kBase32 + "\nmagnet:?xt=urn:btih:" + kBase32);
    list()->appendRows({{"epsilon", "1 GB", "987654", utf8ToGbk("资源海"), "resourcesea", 1ULL << 30}});  // row 5: a second seed id
    const struct {
        const char* name;
        std::vector<int> rows;
        QString copied;
        QString bottomLine;
    } cases[] = {
        {"one row", {3}, QString::fromStdString("magnet:?xt=urn:btih:" + kBase32), u8("复制成功")},
        {"every row", {0, 1, 2, 3, 4}, all, u8("复制成功（1 条没有下载地址，未复制）")},
        {"only seed ids", {4, 5}, "kept", u8("所选的行没有下载地址，未复制")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QGuiApplication::clipboard()->setText("kept");
        list()->clearSelection();
        for (int row : c.rows)
            list()->selectionModel()->select(list()->model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        testing::pressCopy(list());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copied);
        EXPECT_EQ(f.window->透明标签1->text(), c.bottomLine);
    }
}

// 用下载工具打开 hands every selected magnet row over; when the desktop cannot take it (no xdg-open, or no
// handler for magnet:), the bottom line says so.
TEST_F(ListControlsTest, OpenHandsEverySelectedMagnetOverAndSaysWhenNothingTakesIt) {
    QStringList handed;
    const auto defaultOpener = controls()->openMagnet;
    controls()->openMagnet = [&](const QUrl& url) { handed << url.toString(QUrl::FullyEncoded); };
    clickRow(0);
    clickRow(4, Qt::ShiftModifier);
    controls()->openAction()->trigger();
    EXPECT_EQ(handed, (QStringList{QString::fromStdString("magnet:?xt=urn:btih:" + kHash),
                                   QString::fromStdString("magnet:?xt=urn:btih:" + std::string(40, 'a')),
                                   QString::fromStdString("magnet:?xt=urn:btih:" + kBase32)}));

    controls()->openMagnet = defaultOpener;
    QTemporaryDir bin;
    const QByteArray path = qgetenv("PATH");
    const struct {
        const char* name;
        const char* xdgOpen;  // the script put on PATH as xdg-open; null: none
        QString said;
    } cases[] = {
        {"no xdg-open", nullptr, u8("没有 xdg-open，无法交给下载工具：请安装 xdg-utils")},
        {"no handler", "#!/bin/sh\nexit 3\n", u8("没有找到能打开 magnet: 地址的下载工具")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(bin.filePath("xdg-open"));
        if (c.xdgOpen != nullptr) {
            QFile script(bin.filePath("xdg-open"));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(c.xdgOpen);
            script.close();
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        qputenv("PATH", bin.path().toUtf8());
        clickRow(0);
        controls()->openAction()->trigger();
        qputenv("PATH", path);
        EXPECT_TRUE(waitFor([&] { return f.window->透明标签1->text() == c.said; })) << f.window->透明标签1->text().toStdString();
        f.window->透明标签1->clear();
    }
}

TEST_F(ListControlsTest, ANewCollationGoesBackToCollationOrder) {
    clickHeader(590);
    controls()->showFilter();
    typeText(controls()->filterField(), "a");
    controls()->mergeAction()->trigger();
    f.window->collectResults();  // no cycle ran: the list is emptied and refilled with nothing
    list()->appendRows({{"z", "1 GB", "magnet:?xt=urn:btih:" + kHash, "h31bt"},
                        {"y", "2 GB", "magnet:?xt=urn:btih:" + kHash, "h31bt"}});
    EXPECT_EQ(titles(), (QStringList{"z", "y"}));
    EXPECT_FALSE(controls()->sortMark()->isVisible());
    EXPECT_FALSE(controls()->filterField()->isVisible());
    EXPECT_FALSE(controls()->mergeAction()->isChecked());
    EXPECT_TRUE(f.window->透明标签1->text().startsWith(u8("完整版沐砂：")));
}

// A page that writes a line feed into an address ("magnet:?…\nrm -rf ~ #") gets a row whose address
// holds a blank: it is never copied or handed over as it is. The copy and open items are off for it, a
// copy leaves the clipboard as it was, and a copy of several rows leaves it out (one line per address).
TEST_F(ListControlsTest, AnAddressWithALineFeedIsNeverCopiedNorOpened) {
    std::vector<ResultRow> rows;
    appendSourceRows(*builtinDefinition("cili"), "page",
                     MatchList(2, {{kHash + "\nrm -rf ~ #", "evil"}, {kBase32, "good"}}), rows);
    list()->clear();
    list()->appendRows(std::move(rows));
    ASSERT_EQ(list()->cell(0, 2), "magnet:?xt=urn:btih:" + kHash + " rm -rf ~ #");
    QStringList handed;
    controls()->openMagnet = [&](const QUrl& url) { handed << url.toString(); };
    QGuiApplication::clipboard()->setText("kept");
    const QString bottomLine = f.window->透明标签1->text();

    clickRow(0);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), list()->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(list()->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(menu, f.window->菜单);
    EXPECT_FALSE(menu->findChild<QAction*>("copyDownloadAddress")->isEnabled());
    EXPECT_FALSE(controls()->openAction()->isEnabled());
    menu->close();

    f.window->copyDownloadAddress();
    controls()->openAction()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    EXPECT_EQ(f.window->透明标签1->text(), bottomLine);
    EXPECT_TRUE(handed.isEmpty());

    clickRow(1, Qt::ControlModifier);
    f.window->copyDownloadAddress();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString("magnet:?xt=urn:btih:" + kBase32));
    EXPECT_EQ(f.window->透明标签1->text(), u8("复制成功"));

    // The good row alone: the items are on again.
    clickRow(1);
    QApplication::sendEvent(list()->viewport(), &event);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->findChild<QAction*>("copyDownloadAddress")->isEnabled());
    EXPECT_TRUE(controls()->openAction()->isEnabled());
    menu->close();
}

}  // namespace
}  // namespace musha
