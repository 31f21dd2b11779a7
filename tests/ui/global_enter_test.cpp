// SPDX-License-Identifier: GPL-3.0-or-later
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

// The other X client of enter-grab-holder: it tries to grab Return and tells when it receives one.
class GrabHolder {
public:
    GrabHolder() { process_.start(QString::fromLocal8Bit(std::getenv("MUSHA_GRAB_HOLDER")), QStringList{}); }
    ~GrabHolder() {
        process_.closeWriteChannel();
        process_.waitForFinished(5000);
    }

    // Its next line ("held", "refused", "pressed"), or "" when none comes within 20 seconds.
    QByteArray nextLine() {
        for (int i = 0; i < 200 && !process_.canReadLine(); ++i) process_.waitForReadyRead(100);
        return process_.readLine().trimmed();
    }

private:
    QProcess process_;
};

TEST(GlobalEnter, TakesEnterFromEveryProgram) {
    WindowFixture f(withGlobalEnter());
    ASSERT_TRUE(f.window->enterIsSystemWide());
    f.window->showMinimized();  // the window is not even active
    pressReturnElsewhere();
    EXPECT_TRUE(waitFor([&] { return f.window->结果框->isVisibleTo(f.window.get()); }));
    EXPECT_EQ(f.session.page(), 1);
}

TEST(GlobalEnter, GivesUpQuietlyWhenAnotherProgramHoldsIt) {
    GrabHolder holder;
    ASSERT_EQ(holder.nextLine(), "held");

    WindowFixture f(withGlobalEnter());
    EXPECT_FALSE(f.window->enterIsSystemWide());
    f.window->show();
    pressReturnElsewhere();
    ASSERT_EQ(holder.nextLine(), "pressed");  // delivered, and to the holder alone
    QCoreApplication::processEvents();
    EXPECT_EQ(f.session.page(), 0);  // the button still works
    f.window->搜索->click();
    EXPECT_EQ(f.session.page(), 1);
}

TEST(GlobalEnter, DefaultIsTheWindowOnly) {
    WindowFixture f;
    EXPECT_FALSE(f.window->enterIsSystemWide());
    f.window->show();
    // The holder gets the grab only if musha holds none, and then every Return pressed elsewhere.
    GrabHolder holder;
    ASSERT_EQ(holder.nextLine(), "held");
    pressReturnElsewhere();
    ASSERT_EQ(holder.nextLine(), "pressed");
    QCoreApplication::processEvents();
    EXPECT_EQ(f.session.page(), 0);
}

// The setting read again while the program runs: the grab is taken, and given back when it is turned off.
TEST(GlobalEnter, AnotherConfigurationTakesTheGrabAndGivesItBack) {
    WindowFixture f;
    f.window->show();
    f.window->applyConfiguration(withGlobalEnter());
    ASSERT_TRUE(f.window->enterIsSystemWide());
    f.window->showMinimized();
    pressReturnElsewhere();
    EXPECT_TRUE(waitFor([&] { return f.session.page() == 1; }));

    f.window->applyConfiguration(defaultSiteConfig());
    EXPECT_FALSE(f.window->enterIsSystemWide());
    GrabHolder holder;
    ASSERT_EQ(holder.nextLine(), "held");
    pressReturnElsewhere();
    ASSERT_EQ(holder.nextLine(), "pressed");
}

}  // namespace
}  // namespace musha
