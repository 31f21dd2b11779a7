// The system-wide Enter grab, under a real X server (ctest runs this program through xvfb-run).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QProcess>

#include "window_fixture.h"

namespace musha {
namespace {

using testing::waitFor;
using testing::WindowFixture;

SiteConfig withGlobalEnter() {
    SiteConfig config = defaultSiteConfig();
    config.globalEnterHotkey = true;
    return config;
}

// Presses Return as another X client would: xdotool without --window goes through the server's grabs.
void pressReturnElsewhere() { ASSERT_EQ(std::system("xdotool key Return"), 0); }

TEST(GlobalEnter, TakesEnterFromEveryProgram) {
    WindowFixture f(withGlobalEnter());
    ASSERT_TRUE(f.window->enterIsSystemWide());
    f.window->showMinimized();  // the window is not even active
    pressReturnElsewhere();
    EXPECT_TRUE(waitFor([&] { return f.window->结果框->isVisibleTo(f.window.get()); }, std::chrono::seconds(5)));
    EXPECT_EQ(f.session.page(), 1);
}

TEST(GlobalEnter, GivesUpQuietlyWhenAnotherProgramHoldsIt) {
    QProcess holder;
    holder.start(QString::fromLocal8Bit(std::getenv("MUSHA_GRAB_HOLDER")), QStringList{});
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    ASSERT_EQ(holder.readLine().trimmed(), "held");

    WindowFixture f(withGlobalEnter());
    EXPECT_FALSE(f.window->enterIsSystemWide());
    f.window->show();
    pressReturnElsewhere();
    QTest::qWait(300);
    EXPECT_EQ(f.session.page(), 0);  // Enter went to the holder; the button still works
    f.window->搜索->click();
    EXPECT_EQ(f.session.page(), 1);
    holder.closeWriteChannel();
    holder.waitForFinished(2000);
}

TEST(GlobalEnter, DefaultIsTheWindowOnly) {
    WindowFixture f;
    EXPECT_FALSE(f.window->enterIsSystemWide());
    f.window->show();
    pressReturnElsewhere();  // the fixture's window is not focused by the X server here
    QTest::qWait(300);
    EXPECT_EQ(f.session.page(), 0);
}

}  // namespace
}  // namespace musha
