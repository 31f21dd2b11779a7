// SPDX-License-Identifier: GPL-3.0-or-later
// The first-run screen: while no source can reach anything it stands where the list is, following the list,
// with three ways on; it goes once a configuration reaches a site, and a window that starts with one never
// shows it. Its simulator button switches the running window to the built-in simulator, whose search fills
// the list.
#include <gtest/gtest.h>

#include <QPushButton>

#include "window_fixture.h"

namespace musha {
namespace first_run {

using testing::SimulatedSites;
using testing::u8;
using testing::waitFor;
using testing::WindowFixture;

bool firstRunShown(const MainWindow& window) {
    return window.firstRunPanel() != nullptr && window.firstRunPanel()->isVisible();
}

TEST(FirstRun, ShowsWhileNoSourceCanReachAnything) {
    SimulatedSites sites;
    SiteConfig allOff = sites.config();
    for (Source& source : allOff.sources) source.enabled = false;
    SiteConfig oneOn = allOff;
    oneOn.source("lesou").enabled = true;
    struct Case {
        const char* name;
        SiteConfig config;
        bool shown;
    };
    const Case cases[] = {
        {"the defaults", defaultSiteConfig(), true},
        {"every source turned off", allOff, true},
        {"the simulator", sites.config(), false},
        {"one source on", oneOn, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowFixture f(c.config);
        f.window->show();
        EXPECT_EQ(firstRunShown(*f.window), c.shown);
        // The window with a source to search starts as it always has: no screen, not even a hidden one.
        if (!c.shown) {
            EXPECT_EQ(f.window->findChild<FirstRunPanel*>(), nullptr);
            continue;
        }
        const FirstRunPanel* panel = f.window->firstRunPanel();
        EXPECT_EQ(panel->geometry(), f.window->超级列表框1->geometry());
        const QObjectList& stacking = f.window->children();
        EXPECT_GT(stacking.indexOf(panel), stacking.indexOf(f.window->超级列表框1));  // over the list
        EXPECT_GT(stacking.indexOf(f.window->结果框), stacking.indexOf(panel));        // under the status panel
        EXPECT_EQ(panel->addEndpointButton()->text(), u8("添加 Torznab 端点（Jackett / Prowlarr）"));
        EXPECT_EQ(panel->addDefinitionButton()->text(), u8("添加来源定义文件…"));
        EXPECT_EQ(panel->simulatorButton()->text(), u8("试用内置模拟站点"));
        EXPECT_EQ(f.window->透明标签1->text(), u8("完整版沐砂：（未设置）"));  // the bottom line as ever
    }
}

TEST(FirstRun, FollowsTheListAndGoesOnceASiteCanBeReached) {
    SimulatedSites sites;
    WindowFixture f;
    f.window->show();
    ASSERT_TRUE(firstRunShown(*f.window));
    ResultList* list = f.window->超级列表框1;
    for (const QRect geometry : {QRect(3, 95, 886, 560), QRect(10, 120, 500, 200), QRect(3, 95, 686, 360)}) {
        list->setGeometry(geometry);
        EXPECT_EQ(f.window->firstRunPanel()->geometry(), geometry);
    }
    // The window grown: the list takes the room, and the screen with it.
    f.window->resize(790, 545);
    ASSERT_TRUE(waitFor([&] { return list->width() == 786; }));
    EXPECT_EQ(f.window->firstRunPanel()->geometry(), QRect(3, 95, 786, 420));
    // Ctrl+F's filter field takes room from the list: the screen gives it up too.
    f.window->listControls()->showFilter();
    EXPECT_EQ(f.window->firstRunPanel()->geometry(), list->geometry());
    f.window->listControls()->hideFilter();
    EXPECT_EQ(f.window->firstRunPanel()->geometry(), list->geometry());

    f.window->applyConfiguration(sites.config());
    EXPECT_FALSE(firstRunShown(*f.window));
    f.window->applyConfiguration(defaultSiteConfig());
    EXPECT_TRUE(firstRunShown(*f.window));
}

TEST(FirstRun, TheTwoWaysToASourceCallTheirHooks) {
    WindowFixture f;
    f.window->show();
    const FirstRunPanel* panel = f.window->firstRunPanel();
    ASSERT_NE(panel, nullptr);
    // Unset, the buttons do nothing.
    QTest::mouseClick(panel->addEndpointButton(), Qt::LeftButton);
    QTest::mouseClick(panel->addDefinitionButton(), Qt::LeftButton);
    QStringList called;
    f.window->addTorznabEndpoint = [&] { called << "endpoint"; };
    f.window->addDefinitionFile = [&] { called << "definition"; };
    QTest::mouseClick(panel->addEndpointButton(), Qt::LeftButton);
    QTest::mouseClick(panel->addDefinitionButton(), Qt::LeftButton);
    EXPECT_EQ(called, (QStringList{"endpoint", "definition"}));
    EXPECT_TRUE(firstRunShown(*f.window));
}

// One click on 试用内置模拟站点: the window searches the simulator the program runs (as --demo), nothing is
// saved from then on, and a search brings rows from every site.
TEST(FirstRun, TheSimulatorButtonLeadsToRows) {
    WindowFixture f;
    f.window->show();
    ASSERT_TRUE(firstRunShown(*f.window));
    QTest::mouseClick(f.window->firstRunPanel()->simulatorButton(), Qt::LeftButton);
    ASSERT_NE(f.engine.simulator(), nullptr) << f.window->透明标签1->text().toStdString();
    EXPECT_FALSE(firstRunShown(*f.window));
    EXPECT_TRUE(f.window->configPlace().demo);
    EXPECT_FALSE(f.window->configPlace().writable());
    EXPECT_FALSE(reachesNoSite(f.window->configuration()));
    EXPECT_TRUE(f.window->透明标签1->text().startsWith(u8("正在试用内置模拟站点"))) << f.window->透明标签1->text().toStdString();

    f.window->编辑框1->setText("abc");
    f.window->startSearch();
    ASSERT_TRUE(waitFor([&] { return f.window->结果框->isHidden(); }));
    EXPECT_GT(f.window->超级列表框1->rowCount(), 0);
    for (const Source& source : f.window->configuration().sources) {
        const QString status = f.window->statusLabel(source.id())->text();
        EXPECT_TRUE(status.startsWith(u8("得到结果")) && status != u8("得到结果0条")) << source.id() << status.toStdString();
    }
    EXPECT_FALSE(firstRunShown(*f.window));
}

}  // namespace first_run
}  // namespace musha
