// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program under a real window manager (openbox on the display that xvfb-run gives this test):
// what only a window manager shows, and what the idle program has loaded, as a user would run it.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "text/encoding.h"
#include "window_fixture.h"
#include "x_session.h"

namespace musha {
namespace {

using testing::clientArea;
using testing::frameExtents;
using testing::outerFrame;
using testing::runTool;
using testing::titleOf;
using testing::u8;
using testing::waitFor;
using testing::windowsOf;

// The running preview helpers whose parent is `pid`, read from /proc.
QList<qint64> previewHelpersOf(qint64 pid) {
    QList<qint64> children;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 child = entry.toLongLong(&number);
        if (!number) continue;
        std::ifstream stat("/proc/" + entry.toStdString() + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t afterName = line.rfind(')');  // the name may hold blanks and parentheses
        if (afterName == std::string::npos || line.find("(musha-preview)") == std::string::npos) continue;
        std::istringstream fields(line.substr(afterName + 1));
        std::string state;
        qint64 parent = 0;
        fields >> state >> parent;
        if (parent == pid && state != "Z") children << child;
    }
    return children;
}

// Whether the process has started a web engine: its browser threads are named "Chrome_...".
bool webEngineStarted(qint64 pid) {
    for (const QString& thread : QDir(QString("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream comm(QString("/proc/%1/task/%2/comm").arg(pid).arg(thread).toStdString());
        std::string name;
        std::getline(comm, name);
        if (name.rfind("Chrome_", 0) == 0) return true;
    }
    return false;
}

// Libraries that a window showing no web page has no use for: OpenGL implementations and drivers (beyond
// the small dispatch libraries that Qt's GUI library itself links), the compiler they bring, and the
// browser engine.
const char* const kHeavyLibraries[] = {"libGLX_mesa", "libEGL_mesa", "_dri.so", "libglapi",  "libgallium",
                                       "libLLVM",     "libQt6OpenGL", "libQt6Quick", "WebEngine",
                                       "xcbglintegrations"};

std::vector<std::string> heavyLibrariesOf(qint64 pid) {
    std::vector<std::string> found;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        for (const char* library : kHeavyLibraries)
            if (line.find(library) != std::string::npos &&
                std::find(found.begin(), found.end(), line.substr(line.find('/'))) == found.end())
                found.push_back(line.substr(line.find('/')));
    return found;
}

// One openbox for the whole test program: a second one would find the display taken.
class WindowManagerEnvironment : public ::testing::Environment {
public:
    void SetUp() override { manager = std::make_unique<testing::WindowManager>(); }
    void TearDown() override { manager.reset(); }

    static inline std::unique_ptr<testing::WindowManager> manager;
};
// gtest owns its environments.
[[maybe_unused]] const auto* const kWindowManager = ::testing::AddGlobalTestEnvironment(new WindowManagerEnvironment);

bool windowManagerRunning() {
    return WindowManagerEnvironment::manager != nullptr && WindowManagerEnvironment::manager->running();
}

// The musha program, started as a user starts it, with a configuration that reaches no site, and a state
// folder of its own: the size and place a window is left at is read by the same test's next start only.
class Program : public ::testing::Test {
protected:

    explicit Program(const QStringList& arguments = {}) {
        config.setFileName(home.filePath("config.toml"));
        config.open(QIODevice::WriteOnly);
        config.write("[sites]\noctopus = \"127.0.0.1:9\"\n");
        config.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MUSHA_CONFIG", config.fileName());
        environment.insert("XDG_RUNTIME_DIR", home.path());
        environment.insert("XDG_CONFIG_HOME", home.path());  // no source definitions of the developer's own
        environment.insert("XDG_STATE_HOME", home.filePath("state"));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.remove("QT_XCB_GL_INTEGRATION");  // as users run it
        musha.setProcessEnvironment(environment);
        musha.setProcessChannelMode(QProcess::ForwardedChannels);
        musha.start(MUSHA_PROGRAM, arguments);
    }

    ~Program() override {
        musha.terminate();
        if (!musha.waitForFinished(5000)) musha.kill();
    }

    // The program's main window once the window manager shows it.
    QString mainWindow() {
        QString window;
        waitFor([&] {
            const QStringList windows = windowsOf(musha.processId());
            if (windows.size() == 1) window = windows.front();
            return !window.isEmpty() && !titleOf(window).isEmpty();
        });
        return window;
    }

    static void click(const QString& window, QPoint at) {
        runTool("xdotool", {"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y()),
                            "click", "1"});
    }

    QTemporaryDir home;
    QFile config;
    QProcess musha;
};

TEST_F(Program, MainWindowIsUndecoratedAtItsSizeWithItsTitle) {
    ASSERT_TRUE(windowManagerRunning());
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(titleOf(window), u8("沐砂系列"));
    EXPECT_TRUE(frameExtents(window).isNull());
    EXPECT_EQ(clientArea(window).size(), QSize(690, 485));
    EXPECT_EQ(outerFrame(window).size(), QSize(690, 485));
}

TEST_F(Program, IdleProgramHasNoOpenGlCompilerOrBrowserEngineLoaded) {
    ASSERT_FALSE(mainWindow().isEmpty());
    EXPECT_EQ(heavyLibrariesOf(musha.processId()), std::vector<std::string>{});
}

TEST_F(Program, MessageBoxTitleIsExactlyInformation) {
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty());
    click(window, {528 + 27, 40 + 12});  // 上一页 on no page at all: "已是第一页"
    QString box;
    EXPECT_TRUE(waitFor([&] {
        for (const QString& w : windowsOf(musha.processId()))
            if (w != window) box = w;
        return !box.isEmpty() && !titleOf(box).isEmpty();
    }));
    EXPECT_EQ(titleOf(box), u8("信息："));
}

TEST_F(Program, DraggingTheBlueBandMovesTheWindowAndItStaysItsSize) {
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty());
    const QPoint start = clientArea(window).topLeft();
    // A press in the band where no control lies (the keyword box would take it), released however the test ends.
    runTool("xdotool", {"mousemove", "--window", window, "250", "80", "mousedown", "1"});
    struct Release {
        ~Release() { runTool("xdotool", {"mouseup", "1"}); }
    } release;
    // The move begins once the program has handed the press to the window manager: nudge until it does.
    ASSERT_TRUE(waitFor([&] {
        runTool("xdotool", {"mousemove_relative", "--sync", "4", "3"});
        return clientArea(window).topLeft() != start;
    }));
    // From then on the window follows the pointer.
    const QPoint moving = clientArea(window).topLeft();
    runTool("xdotool", {"mousemove_relative", "--sync", "80", "60"});
    EXPECT_TRUE(waitFor([&] { return clientArea(window).topLeft() == moving + QPoint(80, 60); }))
        << clientArea(window).x() << "," << clientArea(window).y() << " from " << moving.x() << "," << moving.y();
    EXPECT_EQ(clientArea(window).size(), QSize(690, 485));
}

// Its corner resizes the window through the window manager; closed and started again, it opens at that size.
TEST_F(Program, TheCornerResizesTheWindowAndTheNextStartOpensAtThatSize) {
    ASSERT_TRUE(windowManagerRunning());
    QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty());
    const QRect start = clientArea(window);
    QSize resized;
    {
        // A press on the grip in the corner, inside the frame lines; released however the test ends.
        runTool("xdotool", {"mousemove", "--window", window, "682", "477", "mousedown", "1"});
        struct Release {
            ~Release() { runTool("xdotool", {"mouseup", "1"}); }
        } release;
        // The resize begins once the program has handed the press to the window manager: nudge until it does.
        ASSERT_TRUE(waitFor([&] {
            runTool("xdotool", {"mousemove_relative", "--sync", "4", "3"});
            return clientArea(window).size() != start.size();
        }));
        // From then on the corner follows the pointer, and the window stays where it stood.
        const QSize resizing = clientArea(window).size();
        runTool("xdotool", {"mousemove_relative", "--sync", "80", "60"});
        EXPECT_TRUE(waitFor([&] { return clientArea(window).size() == resizing + QSize(80, 60); }))
            << clientArea(window).width() << "x" << clientArea(window).height();
        EXPECT_EQ(clientArea(window).topLeft(), start.topLeft());
        resized = clientArea(window).size();
    }
    // The close button followed the right edge.
    click(window, {resized.width() - 29 + 13, 1 + 13});
    ASSERT_TRUE(musha.waitForFinished(20'000));
    musha.start(MUSHA_PROGRAM, {});
    window = mainWindow();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(waitFor([&] { return clientArea(window).size() == resized; }))
        << clientArea(window).width() << "x" << clientArea(window).height();
}

// Ctrl+, from the keyword box opens the sources dialog as a window of its own, which the window manager
// gives the keys: Escape closes it, and the main window stays.
TEST_F(Program, CtrlCommaOpensTheSourcesDialogAsASecondWindowAndEscapeClosesIt) {
    ASSERT_TRUE(windowManagerRunning());
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty());
    click(window, {200, 52});  // the keyword box
    runTool("xdotool", {"key", "ctrl+comma"});
    QString dialog;
    ASSERT_TRUE(waitFor([&] {
        for (const QString& own : windowsOf(musha.processId()))
            if (own != window) dialog = own;
        return !dialog.isEmpty() && !titleOf(dialog).isEmpty();
    }));
    EXPECT_EQ(titleOf(dialog), u8("来源与设置"));
    EXPECT_EQ(windowsOf(musha.processId()).size(), 2);

    runTool("xdotool", {"key", "Escape"});
    EXPECT_TRUE(waitFor([&] { return windowsOf(musha.processId()) == QStringList{window}; }))
        << windowsOf(musha.processId()).join(' ').toStdString();
    EXPECT_EQ(musha.state(), QProcess::Running);
}

TEST_F(Program, MinimiseButtonMakesTheWindowIconic) {
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty());
    click(window, {634 + 13, 1 + 13});  // 图形按钮2
    EXPECT_TRUE(waitFor([&] { return testing::isIconic(window); }));
}

// The same over the built-in simulator of the six sites.
class DemoProgram : public Program {
protected:
    DemoProgram() : Program({"--demo"}) {}

    // Right-clicks the first row and chooses the menu's item number `item` (1: copy, 2: preview).
    void chooseOnFirstRow(const QString& window, int item) {
        click(window, {100, 125});
        const qsizetype before = windowsOf(musha.processId()).size();
        runTool("xdotool", {"click", "3"});
        // The keys are for the menu: sent before it shows, they would move the list's selection and
        // Return would start a search.
        waitFor([&] { return windowsOf(musha.processId()).size() > before; }, std::chrono::seconds(5));
        for (int i = 0; i < item; ++i) runTool("xdotool", {"key", "Down"});
        runTool("xdotool", {"key", "Return"});
    }

    // Searches "abc" from the keyword box; true once the rows are in, which copying the first row's
    // address tells (it gives a magnet address).
    bool searchUntilRowsShow(const QString& window) {
        click(window, {200, 52});  // the keyword box
        runTool("xdotool", {"type", "abc"});
        runTool("xdotool", {"key", "Return"});
        // Ctrl+C on the first row copies its address, and does nothing while the list is empty (where a
        // right click would give the menu whose first enabled item is then 来源与设置…).
        return waitFor([&] {
            click(window, {100, 125});
            runTool("xdotool", {"key", "ctrl+c"});
            return runTool("xclip", {"-o", "-selection", "clipboard"}).startsWith("magnet:");
        });
    }

    static QString visibleWindowNamed(const QString& title) {
        const QString found = runTool("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
        const QString first = found.section('\n', 0, 0);
        return first.isEmpty() ? QString() : "0x" + QString::number(first.toULongLong(), 16);
    }
};

TEST_F(DemoProgram, ClosingTheMainWindowLeavesThePreviewAndTheProgramEndsWithIt) {
    ASSERT_TRUE(windowManagerRunning());
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(searchUntilRowsShow(window));
    chooseOnFirstRow(window, 2);
    // The helper's window, once it has taken the place of musha's stand-in.
    QString preview;
    ASSERT_TRUE(waitFor([&] {
        for (const QString& own : windowsOf(musha.processId()))
            if (titleOf(own) == u8("预览")) return false;
        return !(preview = visibleWindowNamed(u8("预览"))).isEmpty();
    }));

    click(window, {661 + 13, 1 + 13});  // 图形按钮1
    ASSERT_TRUE(waitFor([&] { return windowsOf(musha.processId()).isEmpty(); }));
    // The helper makes its window anew when its web view first shows (the window then composes the
    // engine's output), so the preview is looked up for each step rather than kept by its id.
    // A round trip through the window manager, then the program must still be there for its preview.
    ASSERT_TRUE(waitFor([&] { return !(preview = visibleWindowNamed(u8("预览"))).isEmpty(); }));
    runTool("xdotool", {"windowmove", "--sync", preview, "60", "60"});
    EXPECT_EQ(musha.state(), QProcess::Running);
    EXPECT_TRUE(waitFor([&] { return !visibleWindowNamed(u8("预览")).isEmpty(); }));

    // Closing the preview ends the program.
    EXPECT_TRUE(waitFor([&] {
        preview = visibleWindowNamed(u8("预览"));
        if (!preview.isEmpty()) runTool("xdotool", {"windowactivate", "--sync", preview, "key", "alt+F4"});
        return musha.waitForFinished(1000);
    }));
}

// A preview window destroyed by another program ends its helper: a later preview opens a window again, and
// the program still ends when its last window goes.
TEST_F(DemoProgram, APreviewWindowDestroyedFromOutsideEndsItsHelperAndTheProgramStillEnds) {
    ASSERT_TRUE(windowManagerRunning());
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(searchUntilRowsShow(window));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the first preview" : "a preview after the first was destroyed");
        chooseOnFirstRow(window, 2);
        QString preview;
        ASSERT_TRUE(waitFor([&] { return !(preview = visibleWindowNamed(u8("预览"))).isEmpty(); }));
        SCOPED_TRACE(("the window destroyed: " + runTool("xprop", {"-id", preview, "_NET_WM_PID"}).trimmed() +
                      "; musha is " + QString::number(musha.processId()))
                         .toStdString());
        runTool("xdotool", {"windowclose", preview});
        EXPECT_TRUE(waitFor([&] { return visibleWindowNamed(u8("预览")).isEmpty(); }));
        EXPECT_TRUE(waitFor([&] { return previewHelpersOf(musha.processId()).isEmpty(); }));  // the helper ended
    }
    click(window, {661 + 13, 1 + 13});  // 图形按钮1
    EXPECT_TRUE(musha.waitForFinished(20'000));
}

// The stand-in destroyed just as the helper's window takes its place. musha is held while the helper
// paints its window (telling musha so) and the stand-in is destroyed, so that musha reads both when it
// goes on, in whichever order: the preview ends all the same, a later preview opens a window again, and
// the program ends with its last window.
TEST_F(DemoProgram, AStandInDestroyedAsTheHelpersWindowShowsEndsThePreview) {
    ASSERT_TRUE(windowManagerRunning());
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(searchUntilRowsShow(window));
    chooseOnFirstRow(window, 2);
    QString standIn;
    ASSERT_TRUE(waitFor([&] {
        for (const QString& own : windowsOf(musha.processId()))
            if (titleOf(own) == u8("预览")) standIn = own;
        return !standIn.isEmpty();
    }));

    const auto program = static_cast<pid_t>(musha.processId());
    ASSERT_EQ(::kill(program, SIGSTOP), 0);
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }  // however the test ends
    } resume{program};
    // The helper sends its note's first paint to musha, then starts its web engine: the engine's threads
    // prove the message is on its way.
    qint64 helper = 0;
    ASSERT_TRUE(waitFor([&] {
        const QList<qint64> helpers = previewHelpersOf(program);
        helper = helpers.isEmpty() ? 0 : helpers.front();
        return helper != 0 && webEngineStarted(helper);
    }));
    runTool("xdotool", {"windowclose", standIn});
    ASSERT_EQ(::kill(program, SIGCONT), 0);

    EXPECT_TRUE(waitFor([&] { return previewHelpersOf(program).isEmpty(); }));  // the helper ended
    EXPECT_TRUE(waitFor([&] { return visibleWindowNamed(u8("预览")).isEmpty(); }));
    chooseOnFirstRow(window, 2);
    QString preview;
    EXPECT_TRUE(waitFor([&] { return !(preview = visibleWindowNamed(u8("预览"))).isEmpty(); }));
    runTool("xdotool", {"windowclose", preview});
    EXPECT_TRUE(waitFor([&] { return previewHelpersOf(program).isEmpty(); }));
    click(window, {661 + 13, 1 + 13});  // 图形按钮1
    EXPECT_TRUE(musha.waitForFinished(20'000));
}

// The view follows the preview window's size, keeping its margins.
TEST(PreviewUnderWindowManager, TheViewFollowsTheWindowsSize) {
    ASSERT_TRUE(windowManagerRunning());
    PreviewWindow preview(std::make_shared<const Text>(utf8ToGbk("<p>预览</p>")));
    const auto state = [&] {
        PreviewState read;
        bool done = false;
        preview.readState([&](const PreviewState& s) {
            read = s;
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return read;
    };
    QString window;
    ASSERT_TRUE(waitFor([&] {
        const QStringList windows = windowsOf(preview.processId());
        if (windows.size() == 1) window = windows.front();
        return !window.isEmpty() && outerFrame(window) == QRect(50, 50, 516, 517);
    }));
    ASSERT_TRUE(waitFor([&] { return state().view == QRect(0, 8, 512, 440); }));
    const QRect client = clientArea(window);
    runTool("xdotool", {"windowsize", "--sync", window, QString::number(client.width() + 100),
                        QString::number(client.height() + 60)});
    EXPECT_TRUE(waitFor([&] { return state().view == QRect(0, 8, 612, 500); })) << state().view.width() << "x"
                                                                                << state().view.height();
}

TEST(PreviewUnderWindowManager, OuterFrameIsItsDesignedPlaceAndSizeWithItsTitle) {
    ASSERT_TRUE(windowManagerRunning());
    PreviewWindow preview(std::make_shared<const Text>(utf8ToGbk("<p>预览</p>")));
    QString window;
    ASSERT_TRUE(waitFor([&] {
        const QStringList windows = windowsOf(preview.processId());
        if (windows.size() == 1) window = windows.front();
        return !window.isEmpty() && !frameExtents(window).isNull();
    }));
    EXPECT_EQ(titleOf(window), u8("预览"));
    EXPECT_TRUE(waitFor([&] { return outerFrame(window) == QRect(50, 50, 516, 517); }))
        << outerFrame(window).x() << "," << outerFrame(window).y() << " " << outerFrame(window).width() << "x"
        << outerFrame(window).height();
}

}  // namespace
}  // namespace musha
