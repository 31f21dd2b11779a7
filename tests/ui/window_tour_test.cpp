// SPDX-License-Identifier: GPL-3.0-or-later
// What a user touring the window meets: the keyboard's way along the buttons, a failed source told from one
// with no hits and kept in sight after the search, the configuration's warnings and errors in the window's
// language, the information box's whole title, local dates, the bottom line and the header through a new
// search, and the preview of a row whose source has no detail page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

#include "text/encoding.h"
#include "ui/gbk_qstring.h"
#include "ui/row_preview.h"
#include "window_fixture.h"

namespace musha {
namespace window_tour {

using testing::SimulatedSites;
using testing::u8;
using testing::waitFor;
using testing::WindowFixture;

bool collated(WindowFixture& f) {
    return waitFor([&] { return !f.window->结果框->isVisible(); });
}

// Runs `show` and answers the first modal message box it opens; what that box was.
struct SeenBox {
    QString title, text, informative;
    int width = 0;
    int titleAdvance = 0;
};
SeenBox answerBoxOpenedBy(const std::function<void()>& show) {
    SeenBox seen;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        seen = {box->windowTitle(), box->text(), box->informativeText(), box->width(),
                QFontMetrics(box->font()).horizontalAdvance(box->windowTitle())};
        box->accept();
    });
    show();
    return seen;
}

// The time zone for one test: UTC+8, written as POSIX has it, so no zone data is needed.
class TimeZoneForTest {
public:
    explicit TimeZoneForTest(const char* zone) {
        if (const char* old = std::getenv("TZ")) before_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneForTest() {
        if (before_)
            setenv("TZ", before_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> before_;
};

TEST(WindowTour, TabGoesFromTheKeywordBoxAlongTheButtonsToTheListAndShowsWhereItIs) {
    WindowFixture f;
    f.window->show();
    QApplication::setActiveWindow(f.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    f.window->编辑框1->setFocus(Qt::OtherFocusReason);
    const QList<QWidget*> expected = {f.window->搜索, f.window->上一页, f.window->下一页, f.window->超级列表框1};
    for (QWidget* next : expected) {
        const QImage unfocused = next->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
        if (next != f.window->超级列表框1) {
            EXPECT_NE(next->grab().toImage(), unfocused) << "focus not shown";
        }
    }
    // A click leaves the keyboard where it was.
    f.window->编辑框1->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(f.window->下一页, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), f.window->编辑框1);
}

TEST(WindowTour, AFailedSourceSaysSoAndTheHeaderKeepsItAfterTheSearch) {
    SimulatedSites sites;
    struct Case {
        sim::Site site;
        sim::SiteBehaviour behaviour;
        const char* status;
    };
    const Case cases[] = {
        {sim::Site::H31bt, {.hostility = sim::Hostility::Refused}, "失败"},
        {sim::Site::Lesou, {.stall = true}, "超时"},
        {sim::Site::BtFactory, {.hostility = sim::Hostility::TooManyRequests}, "失败"},
        {sim::Site::Cili, {.hits = 0}, "得到结果0条"},  // an answer without hits is no failure
        {sim::Site::Octopus, {.hits = 2}, "得到结果2条"},
    };
    for (const Case& c : cases) sites.sites.setBehaviour(c.site, c.behaviour);
    WindowFixture f(sites.config());
    f.window->show();
    f.window->编辑框1->setText("abc");
    f.window->startSearch();
    ASSERT_TRUE(collated(f));
    const QString tip = f.window->resultsSummary()->toolTip();
    for (const Case& c : cases) {
        QLabel* label = f.window->statusLabel(sim::sourceId(c.site));
        EXPECT_EQ(label->text(), u8(c.status)) << sim::sourceId(c.site);
        EXPECT_TRUE(tip.contains(fromGbk(displayName(c.site)) + u8("：") + u8(c.status))) << tip.toStdString();
    }
    EXPECT_TRUE(f.window->resultsSummary()->isVisible());
    EXPECT_TRUE(f.window->resultsSummary()->text().contains(u8("3 个来源失败")))
        << f.window->resultsSummary()->text().toStdString();
}

TEST(WindowTour, ConfigurationWarningsAreSaidOnTheBottomLine) {
    SiteConfig config = defaultSiteConfig();
    config.warnings = {"/home/u/config.toml holds an API key and others may read it", "second warning"};
    WindowFixture f(config);
    EXPECT_EQ(f.window->透明标签1->text(),
              u8("配置警告：/home/u/config.toml holds an API key and others may read it（另有 1 条，见提示）"));
    EXPECT_EQ(f.window->透明标签1->toolTip(),
              u8("/home/u/config.toml holds an API key and others may read it\nsecond warning"));
    EXPECT_EQ(WindowFixture().window->透明标签1->toolTip(), "");  // no warning: the line as ever
}

TEST(WindowTour, MessageBoxesAreChineseAndWideEnoughForTheirTitle) {
    struct Case {
        const char* title;
        std::function<void()> show;
        const char* text;
        const char* informative;
    };
    const Case cases[] = {
        {"信息：", [] { showInformation(u8("已是第一页")); }, "已是第一页", ""},
        {"沐砂：配置有误", [] { showConfigurationError(u8("/x/config.toml:3: sites.lesou: not a host")); },
         "配置文件有误，沐砂未能启动。", "/x/config.toml:3: sites.lesou: not a host\n\n请改正这一处后再启动沐砂。"},
    };
    for (const Case& c : cases) {
        const SeenBox seen = answerBoxOpenedBy(c.show);
        EXPECT_EQ(seen.title, u8(c.title));
        EXPECT_EQ(seen.text, u8(c.text));
        EXPECT_EQ(seen.informative, u8(c.informative));
        // A title bar holds the title and, beside it, the window icon and three buttons (about 160 px).
        EXPECT_GE(seen.width, seen.titleAdvance + 160) << c.title;
    }
}

TEST(WindowTour, RowDatesAreLocalTimeToTheMinute) {
    const TimeZoneForTest zone("CST-8");
    WindowFixture f;
    ResultRow row{Text("a"), Text("1 GB"), Text("magnet:?xt=urn:btih:ab"), Text("x"), "x"};
    row.published = 1700000000;  // 2023-11-14T22:13:20Z
    f.window->超级列表框1->appendRows({row});
    const QString tip = f.window->超级列表框1->model()->index(0, 0).data(Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.contains(u8("发布：2023-11-15 06:13\n")) || tip.endsWith(u8("发布：2023-11-15 06:13")))
        << tip.toStdString();
    EXPECT_TRUE(rowPreviewHtml(row).contains(u8("2023-11-15 06:13")));
}

TEST(WindowTour, ANewSearchClearsTheBottomLineAndTheHeaderFollowsTheList) {
    SimulatedSites sites;
    for (sim::Site id : sim::kSites) sites.sites.setBehaviour(id, {.hits = 2});
    WindowFixture f(sites.config());
    f.window->show();
    const QString startLine = f.window->透明标签1->text();
    f.window->编辑框1->setText("abc");
    f.window->startSearch();
    ASSERT_TRUE(collated(f));
    ResultList* list = f.window->超级列表框1;
    list->setCurrentIndex(list->model()->index(0, 0));
    f.window->copyDownloadAddress();
    ASSERT_EQ(f.window->透明标签1->text(), u8("复制成功"));

    sites.sites.setBehaviour(sim::Site::Cili, {.hits = 2, .delay = std::chrono::milliseconds(500)});
    f.window->startSearch();
    EXPECT_EQ(f.window->透明标签1->text(), startLine);
    EXPECT_FALSE(f.window->resultsSummary()->isVisible());  // no count of the last search while this one runs
    ASSERT_TRUE(collated(f));
    EXPECT_TRUE(f.window->resultsSummary()->isVisible());

    // A row twice: merged, the list shows one row fewer, and so does the header.
    list->appendRows({*list->resultModel().identity(0)});
    const int before = list->rowCount();
    f.window->listControls()->setMerging(true);
    ASSERT_LT(list->rowCount(), before);
    EXPECT_EQ(f.window->resultsSummary()->text(), u8("第1页 · %1 条").arg(list->rowCount()));
}

TEST(WindowTour, APreviewOfARowWithoutDetailPageShowsWhatTheRowKnows) {
    SiteConfig config = parseSiteConfig(
        "[torznab.local]\nurl = \"http://127.0.0.1:9/api\"\napikey = \"k\"\nname = \"Local\"\n", "t.toml");
    WindowFixture f(config);
    f.window->show();
    ResultRow row{utf8ToGbk("<b>片</b> & 名"), Text("700 MB"), Text("magnet:?xt=urn:btih:cd"), Text("Local"),
                  "torznab-local"};
    row.seeders = 12;
    row.leechers = 3;
    row.detail = Text("https://indexer.example/details/7?a=1&b=2");
    ResultList* list = f.window->超级列表框1;
    list->appendRows({row});
    list->setCurrentIndex(list->model()->index(0, 0));
    f.window->previewResource();
    ASSERT_NE(f.window->previewWindow(), nullptr);
    const QString html = fromGbk(f.window->previewHtml());
    for (const char* part : {"&lt;b&gt;片&lt;/b&gt; &amp; 名", "700 MB", "做种：</b>12", "下载：</b>3", "来源：</b>Local",
                             "<a href=\"https://indexer.example/details/7?a=1&amp;b=2\">"})
        EXPECT_TRUE(html.contains(u8(part))) << part << "\n" << html.toStdString();
    delete f.window->previewWindow();
}

}  // namespace window_tour
}  // namespace musha
