// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>

#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "ui/qt_translations.h"
#include "window_fixture.h"

namespace musha {
namespace {

using testing::u8;
using testing::WindowFixture;

// One expected control: the object name findChild looks it up by, its geometry in its parent's
// coordinates, and whether it is shown within that parent once the window is shown.
struct Placement {
    const char* name;
    QRect geometry;   // relative to its parent
    bool visible;     // initial state (as part of a shown window)
};

// Checks a shown window in three steps: its size, title and frameless flag; then every named
// control's place and initial visibility; then the initial texts, timers and list.
TEST(MainWindow, LayoutPlacesEveryControl) {
    WindowFixture f;
    MainWindow& window = *f.window;
    window.show();
    EXPECT_EQ(window.size(), QSize(690, 485));
    EXPECT_EQ(window.windowTitle(), u8("沐砂系列"));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);

    const Placement placements[] = {
        {"快捷", {456, 8, 16, 16}, true},        {"结果框", {208, 192, 302, 152}, false},
        {"获取结果", {216, 124, 80, 24}, true},  {"页数标签", {135, 132, 81, 16}, true},
        {"结果1", {49, 18, 72, 16}, true},       {"结果2", {49, 58, 72, 16}, true},
        {"结果3", {49, 101, 72, 16}, true},      {"结果4", {189, 20, 72, 16}, true},
        {"结果5", {189, 59, 72, 16}, true},      {"结果6", {189, 102, 72, 16}, true},
        {"图片框10", {13, 10, 32, 32}, true},    {"图片框12", {14, 49, 32, 32}, true},
        {"图片框11", {14, 90, 32, 32}, true},    {"图片框8", {153, 9, 32, 32}, true},
        {"图片框7", {154, 50, 32, 32}, true},    {"图片框9", {153, 94, 32, 32}, true},
        {"标签4", {-11, 484, 776, 92}, true},    {"标签2", {689, -8, 32, 624}, true},
        {"标签6", {97, 40, 5, 24}, true},        {"透明标签2", {326, 17, 250, 16}, true},
        {"透明标签1", {6, 466, 676, 16}, true},  {"图片框4", {88, 10, 235, 22}, true},
        {"加载", {421, 43, 16, 16}, false},      {"图片框1", {2, 95, 689, 19}, true},
        {"图形按钮1", {661, 1, 27, 27}, true},   {"图形按钮2", {634, 1, 27, 27}, true},
        {"标签3", {-40, -55, 832, 56}, true},    {"编辑框1", {102, 40, 320, 24}, true},
        {"超级列表框1", {3, 95, 686, 360}, true}, {"标签1", {-31, -32, 32, 624}, true},
        {"下一页", {582, 40, 55, 24}, true},     {"上一页", {528, 40, 55, 24}, true},
        {"图片框3", {2, 6, 87, 80}, true},       {"标签5", {421, 40, 18, 24}, true},
        {"搜索", {448, 40, 72, 24}, true},
    };
    for (const auto& p : placements) {
        // The names are UTF-8 literals, so u8 makes them QStrings. ASSERT_NE ends the whole test
        // at the first missing control, before it could be dereferenced.
        auto* control = window.findChild<QWidget*>(u8(p.name));
        ASSERT_NE(control, nullptr) << p.name;
        EXPECT_EQ(control->geometry(), p.geometry) << p.name;
        // isVisibleTo(parent) reports the control's own shown or hidden state within its parent.
        // So 结果框 and 加载 read false even though the window itself is shown.
        EXPECT_EQ(control->isVisibleTo(control->parentWidget()), p.visible) << p.name;
    }
    for (const char* label : {"结果1", "结果2", "结果3", "结果4", "结果5", "结果6"})
        EXPECT_EQ(window.findChild<QLabel*>(u8(label))->text(), u8("正在获取...")) << label;
    EXPECT_EQ(window.页数标签->text(), u8("第1页资源结果"));
    EXPECT_TRUE(window.编辑框1->text().isEmpty());
    EXPECT_TRUE(window.搜索->isEnabled());
    // Both timers must be idle before any search has started.
    EXPECT_FALSE(window.时钟1.isActive());
    EXPECT_FALSE(window.时钟2.isActive());
    EXPECT_EQ(window.超级列表框1->rowCount(), 0);
}

TEST(MainWindow, EarlierListedControlsLieOnTop) {
    WindowFixture f;
    MainWindow& window = *f.window;
    const QObjectList& children = window.children();
    // indexOf yields the position among the window's direct children only, so these comparisons
    // hold just for controls whose parent is the window.
    auto stackIndex = [&](QWidget* w) { return children.indexOf(w); };  // later in the list: drawn on top
    EXPECT_GT(stackIndex(window.结果框), stackIndex(window.超级列表框1));   // the panel covers the list
    EXPECT_GT(stackIndex(window.图片框1), stackIndex(window.超级列表框1));  // the header picture covers the list's header
    EXPECT_GT(stackIndex(window.加载), stackIndex(window.标签5));           // the animation in front of its filler
    EXPECT_GT(stackIndex(window.快捷), stackIndex(window.搜索));
}

// Samples the middle of each edge: x 0 and 689 are the outer columns and y 0 and 484 the outer
// rows of the 690×485 window. The pixel at x 1 must differ, so the left line is one pixel wide.
TEST(MainWindow, FrameLinesAreOnTheOutermostPixels) {
    WindowFixture f;
    MainWindow& window = *f.window;
    window.show();
    const QImage image = window.grab().toImage();
    const QColor frame(115, 115, 115);
    // grab() renders in device pixels. Dividing by devicePixelRatio returns logical sizes; for
    // example, a 1380×970 image at ratio 2 gives 690×485. Sample points are scaled up by the same
    // ratio before reading.
    const int w = image.width() / window.devicePixelRatio(), h = image.height() / window.devicePixelRatio();
    ASSERT_EQ(QSize(w, h), QSize(690, 485));
    for (const QPoint p : {QPoint(0, 200), QPoint(689, 200), QPoint(300, 0), QPoint(300, 484)})
        EXPECT_EQ(image.pixelColor(p * window.devicePixelRatio()), frame) << p.x() << "," << p.y();
    EXPECT_NE(image.pixelColor(QPoint(1, 200) * window.devicePixelRatio()), frame);
}

// The address and source columns hold data for each row but have width 0, so they never show.
TEST(MainWindow, ListHasFourColumnsWithHiddenAddressAndSource) {
    WindowFixture f;
    MainWindow& window = *f.window;
    ResultList* list = window.超级列表框1;
    EXPECT_EQ(list->model()->columnCount(), 4);
    const int widths[] = {540, 100, 0, 0};
    for (int column = 0; column < 4; ++column) EXPECT_EQ(list->columnWidth(column), widths[column]) << column;
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), u8("大 小"));
    list->appendRows({{"t", "1 GB", "magnet:?xt=urn:btih:AB", "h31bt"}});
    // Only the horizontal-centre bit is masked out, so a vertical alignment flag set alongside it
    // still passes.
    EXPECT_EQ(list->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHCenter,
              Qt::AlignHCenter);
    EXPECT_EQ(list->cell(0, 2), "magnet:?xt=urn:btih:AB");
    // Reading a row past the end (row 5 of a one-row list) yields an empty string rather than
    // failing.
    EXPECT_EQ(list->cell(5, 2), "");
}

// Each case builds a fresh window with the given note page address. openAddress is replaced so
// that a press on 透明标签1 only records what would be opened.
TEST(MainWindow, NotePageOpensOnlyWebOrLocalAddresses) {
    SiteConfig config = defaultSiteConfig();
    for (const auto& [address, opens] : {std::pair{"https://example.invalid/note", true},
                                         {"/tmp/note.html", true}, {"javascript:alert(1)", false}, {"", false}}) {
        config.notePageUrl = address;
        WindowFixture f(config);
        QString opened;
        f.window->openAddress = [&](const QString& a) { opened = a; };
        QTest::mousePress(f.window->透明标签1, Qt::LeftButton);
        // An empty capture means openAddress was never called for that address.
        EXPECT_EQ(!opened.isEmpty(), opens) << address;
    }
}

// With every site still a placeholder, a search says so in the link label line; with a site set, the
// line stays as it was.
TEST(MainWindow, ASearchWithNoSiteConfiguredSaysSo) {
    SiteConfig configured = defaultSiteConfig();
    // Giving a single source a host is enough for the window to count a site as configured, so the
    // note must not appear.
    configured.source("lesou").host = "127.0.0.1:1";
    for (const auto& [config, says] : {std::pair{defaultSiteConfig(), true}, std::pair{configured, false}}) {
        WindowFixture f(config);
        // The text is captured before the search so the configured case can check that it is left
        // unchanged.
        const QString before = f.window->透明标签1->text();
        f.window->startSearch();
        if (says)
            EXPECT_EQ(f.window->透明标签1->text(),
                      u8("尚未配置搜索站点：见 man musha，或用 --demo 试用模拟站点"));
        else
            EXPECT_EQ(f.window->透明标签1->text(), before);
    }
}

TEST(MainWindow, HeaderPictureCoversTheListsOwnHeaderAndRowsBeginBelowIt) {
    WindowFixture f;
    MainWindow& window = *f.window;
    window.show();
    ResultList* list = window.超级列表框1;
    list->appendRows({{"t", "1 GB", "magnet:?xt=urn:btih:AB", "h31bt"}});
    const QRect picture = window.图片框1->geometry();
    // The header's rectangle is mapped into window coordinates so it can be compared with 图片框1's
    // geometry.
    const QRect header(list->header()->mapTo(&window, QPoint(0, 0)), list->header()->size());
    EXPECT_TRUE(picture.contains(header)) << header.top() << ".." << header.bottom();
    const QRect firstRow = list->visualRect(list->model()->index(0, 0));
    // QRect::bottom() is top + height − 1, so bottom() + 1 is the first pixel row below the
    // picture. With 图片框1 at y 95 and height 19, bottom is 113 and the first row must start at 114.
    EXPECT_EQ(list->viewport()->mapTo(&window, firstRow.topLeft()).y(), picture.bottom() + 1);
}

// Qt's own texts read in Chinese: the keyword box's menu and a message box's button.
TEST(MainWindow, QtsOwnTextsAreChinese) {
    const std::unique_ptr<QTranslator> translations = qtChineseTranslations();
    ASSERT_NE(translations, nullptr) << "Qt's translations (qt6-translations-l10n) are not installed";
    // The translator is installed before the window and message box are built, so the standard
    // menu and button texts are translated as they are created.
    QCoreApplication::installTranslator(translations.get());
    WindowFixture f;
    const std::unique_ptr<QMenu> menu(f.window->编辑框1->createStandardContextMenu());
    QStringList items;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) items << action->text();
    QMessageBox box;
    const QString ok = box.addButton(QMessageBox::Ok)->text();
    // The translator is removed as soon as the texts are read, so later tests in the same process
    // see Qt's untranslated texts again.
    QCoreApplication::removeTranslator(translations.get());
    EXPECT_TRUE(items.join(' ').contains(u8("剪切"))) << items.join(' ').toStdString();
    // One English menu word stands for any entry that kept its untranslated text.
    EXPECT_FALSE(items.join(' ').contains("Undo"));
    EXPECT_EQ(ok, u8("确定"));
}

}  // namespace
}  // namespace musha
