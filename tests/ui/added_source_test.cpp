// SPDX-License-Identifier: GPL-3.0-or-later
// The window with a source a user added after the six, and with a source turned off, searching the
// simulator over real HTTP.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QScrollArea>

#include "sim/search_request.h"
#include "text/encoding.h"
#include "window_fixture.h"

namespace musha {
namespace {

using testing::u8;
using testing::waitFor;
using testing::WindowFixture;

const std::string kFixtures = MUSHA_SOURCE_DIR "/tests/fixtures/sources/";

// The simulator's configuration with `sitesLines` added under [sites] and `tail` at the end.
SiteConfig configured(const sim::SiteSimulator& sites, const std::string& sitesLines, const std::string& tail,
                      const std::string& sourcesFolder = "") {
    std::string toml = sites.configToml();
    toml.replace(toml.find("[sites]\n"), 8, "[sites]\n" + sitesLines);
    return parseSiteConfig(toml + tail, "simulator", sourcesFolder);
}

TEST(AddedSource, ItsStatusStandsBelowTheSixAndItsRowsComeLast) {
    sim::SiteSimulator sites;
    for (sim::Site id : sim::kSites) sites.setBehaviour(id, {.hits = 2});
    WindowFixture f(configured(sites, "tabula = \"" + sites.addedSiteHost() + "\"\n", "", kFixtures + "added"));
    f.window->show();
    QLabel* added = f.window->结果框->findChild<QLabel*>(u8("结果7"));
    ASSERT_NE(added, nullptr);
    // The panel grew by one row, and its foot moved down with it.
    EXPECT_EQ(f.window->结果框->height(), 152 + 40);
    EXPECT_EQ(f.window->获取结果->y(), 124 + 40);
    EXPECT_GT(added->y(), f.window->结果3->y());

    testing::typeText(f.window->编辑框1, "abc");
    QTest::mouseClick(f.window->搜索, Qt::LeftButton);
    EXPECT_EQ(added->text(), u8("正在获取..."));
    ASSERT_TRUE(waitFor([&] { return !f.window->结果框->isVisible(); }));
    EXPECT_EQ(added->text(), u8("得到结果20条"));

    const ResultList* list = f.window->超级列表框1;
    ASSERT_EQ(list->rowCount(), 6 * 2 + 20);
    const auto expected = sim::SiteSimulator::expectedHits(sim::kAddedSite, "abc", 1, 20);
    for (int i = 0; i < 20; ++i) {
        const int row = 6 * 2 + i;
        EXPECT_EQ(gbkAsUtf8(list->cell(row, 0)), expected[static_cast<std::size_t>(i)].title) << row;
        EXPECT_EQ(gbkAsUtf8(list->cell(row, 1)), expected[static_cast<std::size_t>(i)].size) << row;
        EXPECT_EQ(gbkAsUtf8(list->cell(row, 2)), expected[static_cast<std::size_t>(i)].link) << row;
        EXPECT_EQ(gbkAsUtf8(list->cell(row, 3)), "表格") << row;
    }
}

TEST(AddedSource, ASourceTurnedOffIsNeitherAskedNorShown) {
    sim::SiteSimulator sites;
    for (sim::Site id : sim::kSites) sites.setBehaviour(id, {.hits = 2});
    WindowFixture f(configured(sites, "", "[sources]\ndisabled = [\"cili\"]\n"));
    f.window->show();
    testing::typeText(f.window->编辑框1, "abc");
    QTest::mouseClick(f.window->搜索, Qt::LeftButton);
    EXPECT_FALSE(f.window->结果3->isVisible());
    EXPECT_TRUE(f.window->结果1->isVisible());
    ASSERT_TRUE(waitFor([&] { return !f.window->结果框->isVisible(); }));
    EXPECT_EQ(f.window->超级列表框1->rowCount(), 5 * 2);
    EXPECT_TRUE(sites.requestTargets(sim::Site::Cili).empty());
    // The window at start is the same either way: no panel row for a source is added or left empty.
    EXPECT_EQ(f.window->结果框->height(), 152);
}

// Eight added sources: their statuses scroll within three rows of the panel, so the panel and its
// 取消并获取 stay inside the window; a source that fails says why in its status's tooltip.
TEST(AddedSource, ManyAddedSourcesScrollWithinThePanelAndAFailureIsItsTooltip) {
    sim::SiteSimulator sites;
    for (sim::Site id : sim::kSites) sites.setBehaviour(id, {.hits = 2});
    const std::string folder = ::testing::TempDir() + std::to_string(getpid()) + "-eight-sources";
    std::filesystem::create_directories(folder);
    std::string hosts;
    for (int i = 1; i <= 8; ++i) {
        std::ifstream in(kFixtures + "added/tabula.toml");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string id = "tabula" + std::to_string(i);
        text.replace(text.find("\"tabula\""), 8, "\"" + id + "\"");
        text.replace(text.find("\"表格\""), 8, "\"表格" + std::to_string(i) + "\"");
        // The last one's clean-up doubles every "a" forty times: past its bound, it fails.
        if (i == 8)
            for (int step = 0; step < 40; ++step) text += "\n[[clean]]\nwords = \"a\"\nby = \"aa\"\n";
        std::ofstream(folder + "/" + id + ".toml") << text;
        hosts += id + " = \"" + sites.addedSiteHost() + "\"\n";
    }
    WindowFixture f(configured(sites, hosts, "", folder));
    f.window->show();
    QWidget* panel = f.window->结果框;
    EXPECT_EQ(panel->height(), 152 + 3 * 40);
    EXPECT_LE(panel->geometry().bottom(), f.window->height());
    EXPECT_LE(f.window->获取结果->mapTo(f.window.get(), QPoint(0, f.window->获取结果->height())).y(), f.window->height());
    ASSERT_NE(panel->findChild<QScrollArea*>("addedStatusRows"), nullptr);
    QLabel* last = panel->findChild<QLabel*>(u8("结果14"));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->toolTip(), u8("表格8"));

    testing::typeText(f.window->编辑框1, "abc");
    QTest::mouseClick(f.window->搜索, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !panel->isVisible(); }));
    EXPECT_EQ(last->text(), u8("失败"));
    EXPECT_TRUE(last->toolTip().startsWith(u8("表格8：clean["))) << last->toolTip().toStdString();
    EXPECT_TRUE(last->toolTip().contains(u8("the page would grow past"))) << last->toolTip().toStdString();
    EXPECT_EQ(panel->findChild<QLabel*>(u8("结果13"))->toolTip(), u8("表格7"));
    EXPECT_EQ(f.window->超级列表框1->rowCount(), 6 * 2 + 7 * 20);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace musha
