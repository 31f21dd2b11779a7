// SPDX-License-Identifier: GPL-3.0-or-later
// The status panel says how each source's part of a search ended: the status text is 得到结果N条 for a
// source that answered and 失败 or 超时 for one that did not, its tooltip gives the outcome and a source
// without rows is marked by its colour; after a search in which no site could be reached, the bottom line
// says so.
#include <gtest/gtest.h>

#include "window_fixture.h"

namespace musha {
namespace {

using testing::SimulatedSites;
using testing::u8;
using testing::waitFor;
using testing::WindowFixture;

QColor inkOf(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

void search(WindowFixture& f, const char* keyword) {
    testing::typeText(f.window->编辑框1, u8(keyword));
    QTest::mouseClick(f.window->搜索, Qt::LeftButton);
}

TEST(StatusOutcome, TooltipAndMarkOfARefusedAndAChangedSite) {
    SimulatedSites sites;
    sites.sites.setBehaviour(sim::Site::H31bt, {.hostility = sim::Hostility::Refused});
    sites.sites.setBehaviour(sim::Site::Lesou, {.redesigned = true});
    WindowFixture f(sites.config());
    f.window->show();
    QLabel* refused = f.window->statusLabel("h31bt");
    QLabel* changed = f.window->statusLabel("lesou");
    QLabel* fine = f.window->statusLabel("cili");
    const QColor ink = inkOf(fine);
    EXPECT_EQ(inkOf(refused), ink);  // no mark before any search: the window starts as ever

    search(f, "abc");
    ASSERT_TRUE(waitFor([&] { return !f.window->结果框->isVisible(); }));
    EXPECT_EQ(refused->text(), u8("失败"));
    EXPECT_TRUE(refused->toolTip().startsWith("http://127.0.0.1:")) << refused->toolTip().toStdString();
    EXPECT_TRUE(refused->toolTip().contains("(no_connection, ")) << refused->toolTip().toStdString();
    EXPECT_EQ(changed->text(), u8("得到结果0条"));
    EXPECT_TRUE(changed->toolTip().contains("the pattern matched nothing (nothing_matched, "))
        << changed->toolTip().toStdString();
    EXPECT_NE(inkOf(refused), ink);
    EXPECT_EQ(inkOf(changed), inkOf(refused));
    EXPECT_EQ(fine->text(), u8("得到结果20条"));
    EXPECT_EQ(fine->toolTip(), "");
    EXPECT_EQ(inkOf(fine), ink);

    // The next search starts every status afresh: no mark, no tooltip while it runs.
    sites.sites.setBehaviour(sim::Site::Lesou, {});
    search(f, "d");
    EXPECT_EQ(inkOf(changed), ink);
    EXPECT_EQ(changed->toolTip(), "");
    ASSERT_TRUE(waitFor([&] { return !f.window->结果框->isVisible(); }));
    EXPECT_EQ(inkOf(changed), ink);
    EXPECT_NE(inkOf(refused), ink);  // still refused: marked again
}

TEST(StatusOutcome, BottomLineSaysWhenNoSiteCouldBeReached) {
    SimulatedSites sites;
    for (sim::Site id : sim::kSites) sites.sites.setBehaviour(id, {.hostility = sim::Hostility::Refused});
    WindowFixture f(sites.config());
    f.window->show();
    const QString before = f.window->透明标签1->text();

    search(f, "abc");
    ASSERT_TRUE(waitFor([&] { return !f.window->结果框->isVisible(); }));
    EXPECT_EQ(f.window->透明标签1->text(), u8("所有搜索站点都无法连接：请检查网络、代理或站点设置"));
    // A new search puts the line back.
    search(f, "d");
    EXPECT_EQ(f.window->透明标签1->text(), before);
}

}  // namespace
}  // namespace musha
