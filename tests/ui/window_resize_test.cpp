// SPDX-License-Identifier: GPL-3.0-or-later
// The main window grows: the list and its title column take the room, the controls below and right of
// it follow the edges, its corner resizes it and never below the designed size; its size, place and
// column widths are there again in the next window, and a broken or hostile state file gives the
// designed window. Real widgets, offscreen; the state file's reading and fitting as plain values.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>

#include "ui/window_geometry.h"
#include "window_fixture.h"

// How a failed expectation shows Qt's geometry (found by argument-dependent lookup, as Qt's types are global).
static void PrintTo(const QRect& r, std::ostream* out) {
    *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
static void PrintTo(const QSize& s, std::ostream* out) { *out << s.width() << "x" << s.height(); }
static void PrintTo(const QPoint& p, std::ostream* out) { *out << p.x() << "," << p.y(); }

namespace musha {
namespace {

using ::testing::PrintToString;
using testing::u8;
using testing::waitFor;
using testing::WindowFixture;

// The bytes of a literal that may hold a NUL.
template <std::size_t N>
std::string bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

TEST(WindowGeometryFile, WhatTheFileSays) {
    const struct {
        const char* name;
        std::string text;
        std::optional<QSize> size;
        std::optional<QPoint> position;
    } cases[] = {
        {"both", "size 800 600\nposition 10 -20\n", QSize(800, 600), QPoint(10, -20)},
        {"empty", "", std::nullopt, std::nullopt},
        {"a comment and unknown lines", "# size 1 1\nwidth 5 5\nsize 700 500 and more\n", QSize(700, 500),
         std::nullopt},
        {"no height", "size 800\nposition 1 2\n", std::nullopt, QPoint(1, 2)},
        {"a size of nothing", "size 0 600\n", std::nullopt, std::nullopt},
        {"a negative size", "size -800 600\n", std::nullopt, std::nullopt},
        {"numbers past the bounds", "size 100001 600\nposition 5 -100001\n", std::nullopt, std::nullopt},
        {"numbers past 64 bits", "size 99999999999999999999999 1\n", std::nullopt, std::nullopt},
        {"not numbers", "size wide high\nposition 0x10 3\n", std::nullopt, std::nullopt},
        {"binary", bytes("size\0 800 600\n\xff\xfe position 3 4\n"), std::nullopt, std::nullopt},
        {"the last line of a kind wins", "size 700 500\nsize 710 510\n", QSize(710, 510), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowGeometry geometry = parseWindowGeometry(c.text);
        EXPECT_EQ(geometry.size, c.size);
        EXPECT_EQ(geometry.position, c.position);
        // What is written reads back as it was.
        const WindowGeometry again = parseWindowGeometry(formatWindowGeometry(geometry));
        EXPECT_EQ(again.size, geometry.size);
        EXPECT_EQ(again.position, geometry.position);
    }
}

TEST(WindowGeometryFile, FittedToTheScreensAndNeverBelowTheDesign) {
    const QSize minimum(690, 485);
    const std::vector<QRect> one{QRect(0, 0, 1280, 1024)};
    const std::vector<QRect> two{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};
    const struct {
        const char* name;
        WindowGeometry kept;
        std::vector<QRect> screens;
        WindowGeometry fitted;
    } cases[] = {
        {"as left", {QSize(800, 600), QPoint(100, 50)}, one, {QSize(800, 600), QPoint(100, 50)}},
        {"larger than the screen", {QSize(100000, 100000), std::nullopt}, one, {QSize(1280, 1024), std::nullopt}},
        {"smaller than the design", {QSize(10, 10), QPoint(0, 0)}, one, {minimum, QPoint(0, 0)}},
        {"off every screen", {QSize(800, 600), QPoint(5000, 5000)}, one, {QSize(800, 600), std::nullopt}},
        {"partly off the screen", {QSize(800, 600), QPoint(1000, 900)}, one, {QSize(800, 600), std::nullopt}},
        {"a place but no size", {std::nullopt, QPoint(590, 539)}, one, {std::nullopt, QPoint(590, 539)}},
        {"on the second screen", {QSize(1800, 1000), QPoint(1300, 20)}, two, {QSize(1800, 1000), QPoint(1300, 20)}},
        {"too large for the first screen", {QSize(1800, 1000), std::nullopt}, two, {QSize(1280, 1000), std::nullopt}},
        {"no screen", {QSize(800, 600), QPoint(0, 0)}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowGeometry fitted = fitWindowGeometry(c.kept, minimum, c.screens);
        EXPECT_EQ(fitted.size, c.fitted.size);
        EXPECT_EQ(fitted.position, c.fitted.position);
    }
}

// Every named control of `window` (the status panel's too) and its geometry in its parent.
std::map<QString, QRect> placesOf(const MainWindow& window) {
    std::map<QString, QRect> places;
    for (const QWidget* control : window.findChildren<QWidget*>())
        if (!control->objectName().isEmpty() && !control->objectName().startsWith("qt_"))
            places[control->objectName()] = control->geometry();
    return places;
}

// Each test gets a state folder of its own: what one window keeps, only that test's next window reads.
class WindowResizeTest : public ::testing::Test {
protected:
    WindowResizeTest() : savedState_(qgetenv("XDG_STATE_HOME")) { qputenv("XDG_STATE_HOME", state_.path().toUtf8()); }
    ~WindowResizeTest() override { qputenv("XDG_STATE_HOME", savedState_); }

    std::filesystem::path windowFile() const { return state_.path().toStdString() + "/musha/window"; }

    // The places of a window that read no state file.
    static std::map<QString, QRect> designedPlaces() {
        const QByteArray state = qgetenv("XDG_STATE_HOME");
        const QTemporaryDir empty;
        qputenv("XDG_STATE_HOME", empty.path().toUtf8());
        WindowFixture f;
        f.window->show();
        qputenv("XDG_STATE_HOME", state);
        return placesOf(*f.window);
    }

    // Drags the left edge of `column` on the header picture by `dx` pixels.
    static void dragColumnEdge(WindowFixture& f, int column, int dx) {
        QWidget* picture = f.window->图片框1;
        const int left = f.window->listControls()->columns()->spanOnPicture(column).first;
        const auto mouse = [&](QEvent::Type type, int x, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(x, 9), picture->mapToGlobal(QPointF(x, 9)), Qt::LeftButton, held, {});
            QApplication::sendEvent(picture, &event);
        };
        mouse(QEvent::MouseButtonPress, left, Qt::LeftButton);
        mouse(QEvent::MouseMove, left + dx, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, left + dx, Qt::NoButton);
    }

    QTemporaryDir state_;
    QByteArray savedState_;
};

TEST_F(WindowResizeTest, GrowingGivesTheListTheRoomAndTheBottomAndRightControlsFollowTheEdges) {
    WindowFixture f;
    MainWindow& window = *f.window;
    window.show();
    window.resize(790, 545);  // 100 wider, 60 higher
    ASSERT_TRUE(waitFor([&] { return window.超级列表框1->width() == 786; }));

    const struct {
        const char* name;
        QRect geometry;
    } placements[] = {
        {"超级列表框1", {3, 95, 786, 420}},  {"图片框1", {2, 95, 789, 19}},      // the room goes to the list
        {"透明标签1", {6, 526, 776, 16}},    {"标签4", {-11, 544, 876, 92}},     // the bottom line and frame
        {"标签2", {789, -8, 32, 684}},       {"标签1", {-31, -32, 32, 684}},     // the side frames
        {"标签3", {-40, -55, 932, 56}},      {"图形按钮1", {761, 1, 27, 27}},    // the top frame, close
        {"图形按钮2", {734, 1, 27, 27}},     {"结果框", {258, 222, 302, 152}},   // minimise, the status panel
        {"编辑框1", {102, 40, 320, 24}},     {"搜索", {448, 40, 72, 24}},        // the top band stays
        {"下一页", {582, 40, 55, 24}},       {"图片框3", {2, 6, 87, 80}},
    };
    for (const auto& p : placements) {
        auto* control = window.findChild<QWidget*>(u8(p.name));
        ASSERT_NE(control, nullptr) << p.name;
        EXPECT_EQ(control->geometry(), p.geometry) << p.name;
    }
    // The grip stays in the corner, inside the frame lines.
    EXPECT_EQ(window.sizeGrip()->geometry().bottomRight(), QPoint(788, 543));
    EXPECT_TRUE(window.sizeGrip()->isVisible());

    // The title column takes the room; the size column keeps its width, and so does a swarm column shown.
    QHeaderView* header = window.超级列表框1->header();
    EXPECT_EQ(header->sectionSize(kTitleColumn), 640);
    EXPECT_EQ(header->sectionSize(kSizeColumn), 100);
    window.listControls()->columns()->setShown(kDateColumn, true);
    EXPECT_EQ(header->sectionSize(kTitleColumn) + header->sectionSize(kDateColumn), 640);
    EXPECT_EQ(header->sectionSize(kDateColumn), 110);
    // The header picture's captions stand over the columns: the size column's where the list has it.
    const auto [sizeLeft, sizeWidth] = window.listControls()->columns()->spanOnPicture(kSizeColumn);
    EXPECT_EQ(sizeLeft, 1 + header->sectionPosition(kSizeColumn));
    EXPECT_EQ(sizeWidth, 100);
    EXPECT_EQ(window.图片框1->picture().deviceIndependentSize(), QSizeF(789, 19));

    // The filter field stands along the list's bottom, which gives it the room.
    window.listControls()->showFilter();
    EXPECT_EQ(window.listControls()->filterField()->geometry(), QRect(4, 490, 782, 24));
    EXPECT_EQ(window.超级列表框1->geometry(), QRect(3, 95, 786, 394));
    window.resize(800, 585);  // growing while the filter is shown
    EXPECT_EQ(window.listControls()->filterField()->geometry(), QRect(4, 530, 792, 24));
    EXPECT_EQ(window.超级列表框1->geometry(), QRect(3, 95, 796, 434));
    window.listControls()->hideFilter();
    EXPECT_EQ(window.超级列表框1->geometry(), QRect(3, 95, 796, 460));

    // Back at the designed size, every control is at its designed place again.
    window.listControls()->columns()->setShown(kDateColumn, false);
    window.resize(MainWindow::kShownSize);
    EXPECT_EQ(header->sectionSize(kTitleColumn), 540);
    EXPECT_EQ(placesOf(window), designedPlaces());
}

TEST_F(WindowResizeTest, TheCornerResizesTheWindowAndNeverBelowItsDesignedSize) {
    WindowFixture f;
    MainWindow& window = *f.window;
    window.show();
    EXPECT_EQ(window.minimumSize(), MainWindow::kShownSize);
    window.resize(300, 200);
    EXPECT_EQ(window.size(), MainWindow::kShownSize);

    // Dragged with the mouse (offscreen there is no window system to ask: the grip resizes it itself).
    window.move(0, 0);  // the screen's room right of and below the window is what the grip may take
    QWidget* grip = window.sizeGrip();
    QPoint pressedAt;  // on the screen: the grip moves away under the pointer as the window grows
    const auto mouse = [&](QEvent::Type type, QPoint moved, Qt::MouseButtons held) {
        if (type == QEvent::MouseButtonPress) pressedAt = grip->mapToGlobal(grip->rect().center());
        const QPoint onScreen = pressedAt + moved;
        QMouseEvent event(type, grip->mapFromGlobal(onScreen), onScreen, Qt::LeftButton, held, {});
        QApplication::sendEvent(grip, &event);
    };
    const QSize room = window.screen()->availableGeometry().size() - window.size();
    ASSERT_GE(room.width(), 60);
    ASSERT_GE(room.height(), 40);
    mouse(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {30, 20}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {60, 40}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {60, 40}, Qt::NoButton);
    EXPECT_TRUE(waitFor([&] { return window.size() == QSize(750, 525); })) << PrintToString(window.size());
    EXPECT_EQ(window.超级列表框1->size(), QSize(746, 400));
    EXPECT_EQ(window.超级列表框1->header()->sectionSize(kTitleColumn), 600);

    // Dragged back past the design, it stops there.
    mouse(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {-400, -300}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {-400, -300}, Qt::NoButton);
    EXPECT_TRUE(waitFor([&] { return window.size() == MainWindow::kShownSize; })) << PrintToString(window.size());
    EXPECT_EQ(window.超级列表框1->size(), QSize(686, 360));
}

TEST_F(WindowResizeTest, SizePlaceAndColumnWidthsAreThereAgainInTheNextWindow) {
    int dateWidth = 0;
    {
        WindowFixture first;
        first.window->show();
        first.window->resize(760, 540);
        first.window->move(30, 40);
        first.window->listControls()->columns()->setShown(kDateColumn, true);
        dragColumnEdge(first, kDateColumn, -25);
        dateWidth = first.window->超级列表框1->header()->sectionSize(kDateColumn);
        EXPECT_EQ(dateWidth, 135);
        EXPECT_FALSE(std::filesystem::exists(windowFile()));  // kept when the window closes
        first.window->close();
    }
    ASSERT_TRUE(std::filesystem::exists(windowFile()));
    WindowFixture second;
    MainWindow& window = *second.window;
    window.show();
    EXPECT_EQ(window.size(), QSize(760, 540));
    EXPECT_EQ(window.pos(), QPoint(30, 40));
    EXPECT_EQ(window.超级列表框1->geometry(), QRect(3, 95, 756, 415));
    QHeaderView* header = window.超级列表框1->header();
    EXPECT_EQ(header->sectionSize(kDateColumn), dateWidth);
    EXPECT_EQ(header->sectionSize(kTitleColumn), 540 + 70 - dateWidth);
    EXPECT_EQ(window.透明标签1->geometry(), QRect(6, 521, 746, 16));
}

// Whatever the file holds, the window opens and is no larger than the screen; a file that says nothing
// usable gives the designed window, control for control.
TEST_F(WindowResizeTest, ABrokenOrHostileStateFileGivesTheDesignedWindow) {
    const std::map<QString, QRect> designed = designedPlaces();
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const auto write = [this](const std::string& text) {
        std::filesystem::create_directories(windowFile().parent_path());
        std::ofstream(windowFile(), std::ios::binary | std::ios::trunc) << text;
    };
    const struct {
        const char* name;
        std::function<void()> make;
        QSize size;  // what the window opens at
    } cases[] = {
        {"the designed size", [&] { write("size 690 485\nposition 0 0\n"); }, MainWindow::kShownSize},
        {"garbage", [&] { write(bytes("\x01\xff size\x00 9 9 \n\n\n")); }, MainWindow::kShownSize},
        {"smaller than the design", [&] { write("size 10 10\n"); }, MainWindow::kShownSize},
        {"larger than the screen", [&] { write("size 100000 100000\nposition -100000 -100000\n"); }, screen},
        {"larger than a state file is", [&] { write(std::string(4000, '#') + "\nsize 760 540\n"); },
         MainWindow::kShownSize},
        {"a folder", [&] { std::filesystem::create_directories(windowFile()); }, MainWindow::kShownSize},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(windowFile().c_str(), 0600), 0); }, MainWindow::kShownSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(windowFile());
        std::filesystem::create_directories(windowFile().parent_path());
        c.make();
        WindowFixture f;
        f.window->show();
        EXPECT_EQ(f.window->size(), c.size);
        if (c.size == MainWindow::kShownSize) {
            EXPECT_EQ(placesOf(*f.window), designed);
        }
    }
}

}  // namespace
}  // namespace musha
