// The window with a source a user added after the six, and with a source turned off, searching the
// simulator over real HTTP.
#include <gtest/gtest.h>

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
    for (SourceId id : kAllSources) sites.setBehaviour(id, {.hits = 2});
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
    for (SourceId id : kAllSources) sites.setBehaviour(id, {.hits = 2});
    WindowFixture f(configured(sites, "", "[sources]\ndisabled = [\"cili\"]\n"));
    f.window->show();
    testing::typeText(f.window->编辑框1, "abc");
    QTest::mouseClick(f.window->搜索, Qt::LeftButton);
    EXPECT_FALSE(f.window->结果3->isVisible());
    EXPECT_TRUE(f.window->结果1->isVisible());
    ASSERT_TRUE(waitFor([&] { return !f.window->结果框->isVisible(); }));
    EXPECT_EQ(f.window->超级列表框1->rowCount(), 5 * 2);
    EXPECT_TRUE(sites.requestTargets(SourceId::Cili).empty());
    // The window at start is the same either way: no panel row for a source is added or left empty.
    EXPECT_EQ(f.window->结果框->height(), 152);
}

}  // namespace
}  // namespace musha
