// SPDX-License-Identifier: GPL-3.0-or-later
// The window takes a new configuration without a restart: config.toml written again and read back, the next
// search asks the sources it names and the status panel shows them, a search under way ends with the sources
// it began with, a file that cannot be used leaves everything as it was and says why; the Enter key, the
// keyword history and the row menu's clients follow; the ways to the sources dialog name the source chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QMenu>
#include <QTemporaryDir>

#include "sim/search_request.h"
#include "window_fixture.h"

namespace musha {
namespace reconfiguration {

using testing::SimulatedSites;
using testing::u8;
using testing::waitFor;
using testing::WindowFixture;

const std::string kAddedDefinitions = MUSHA_SOURCE_DIR "/tests/fixtures/sources/added";

// A config.toml of the test's own, and the place that names it.
class ConfigFile {
public:
    std::string path() const { return folder_.filePath("config.toml").toStdString(); }
    ConfigPlace place() const {
        return ConfigPlace{ConfigLocation{path(), true}, folder_.filePath("sources").toStdString(), false};
    }
    void write(const std::string& text) const { std::ofstream(path(), std::ios::trunc) << text; }

private:
    QTemporaryDir folder_;
};

// How many requests each site of the simulator has had, by source id.
std::map<std::string, std::size_t> requestsSoFar(const sim::SiteSimulator& sites) {
    std::map<std::string, std::size_t> counts;
    for (sim::Site site : sim::kSites) counts[std::string(sim::sourceId(site))] = sites.requestTargets(site).size();
    counts["tabula"] = sites.addedSiteTargets().size();
    return counts;
}

std::set<std::string> askedSince(const std::map<std::string, std::size_t>& before, const sim::SiteSimulator& sites) {
    std::set<std::string> asked;
    for (const auto& [id, count] : requestsSoFar(sites))
        if (count > before.at(id)) asked.insert(id);
    return asked;
}

std::set<std::string> rowSources(const ResultList& list) {
    std::set<std::string> ids;
    for (int row = 0; row < list.rowCount(); ++row) ids.insert(list.resultModel().identity(row)->sourceId);
    return ids;
}

bool searchCollated(WindowFixture& f, const char* keyword = "abc") {
    f.window->编辑框1->setText(u8(keyword));
    f.window->startSearch();
    return waitFor([&] { return f.window->结果框->isHidden(); });
}

std::set<std::string> kSix() {
    std::set<std::string> ids;
    for (sim::Site site : sim::kSites) ids.insert(std::string(sim::sourceId(site)));
    return ids;
}

// One file after another, each read back into the same window: the next search asks what it names, and the
// panel has a status for each source it names, shown for those asked.
TEST(Reconfiguration, TheNextSearchAsksTheSourcesOfTheFileReadBack) {
    SimulatedSites sites;
    for (sim::Site site : sim::kSites) sites.sites.setBehaviour(site, {.hits = 2});
    ConfigFile file;
    WindowFixture f(sites.config(), testing::quickLimits(), file.place());
    f.window->show();
    const std::string six = sites.sites.configToml();
    const std::string withAdded = *sites.sites.configToml({.sourcesDir = kAddedDefinitions, .addedSiteIds = {"tabula"}});
    struct Case {
        const char* name;
        std::string toml;
        std::set<std::string> asked;
        std::set<std::string> notSearched;  // ids the panel has no status for
    };
    std::set<std::string> fourOfSix = kSix();
    fourOfSix.erase("cili");
    fourOfSix.erase("lesou");
    std::set<std::string> sixAndAdded = kSix();
    sixAndAdded.insert("tabula");
    const Case cases[] = {
        {"two turned off", six + "[sources]\ndisabled = [\"cili\", \"lesou\"]\n", fourOfSix, {"tabula"}},
        {"one added", withAdded, sixAndAdded, {}},
        {"the six again", six, kSix(), {"tabula"}},
        {"only the added one", withAdded + "[sources]\ndisabled = [\"octopus\", \"h31bt\", \"cili\", \"lesou\", "
                                           "\"btfactory\", \"resourcesea\"]\n",
         {"tabula"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file.write(c.toml);
        ASSERT_TRUE(f.window->reloadConfiguration()) << f.window->透明标签1->text().toStdString();
        for (const std::string& id : c.notSearched) EXPECT_THROW(f.window->statusLabel(id), std::out_of_range) << id;
        const auto before = requestsSoFar(sites.sites);
        ASSERT_TRUE(searchCollated(f));
        EXPECT_EQ(askedSince(before, sites.sites), c.asked);
        EXPECT_EQ(rowSources(*f.window->超级列表框1), c.asked);
        for (const Source& source : f.window->configuration().sources) {
            QLabel* label = f.window->statusLabel(source.id());
            EXPECT_EQ(label->isVisibleTo(f.window->结果框), c.asked.contains(source.id())) << source.id();
            if (c.asked.contains(source.id())) {
                EXPECT_TRUE(label->text().startsWith(u8("得到结果"))) << source.id() << label->text().toStdString();
            }
        }
        EXPECT_EQ(f.window->结果框->findChild<QLabel*>(u8("结果7")) != nullptr, c.asked.contains("tabula"));
        EXPECT_FALSE(f.window->透明标签1->text().startsWith(u8("配置")));
    }
}

// The configuration read while a search runs waits for the next one: the search under way asks, shows and
// collates the sources it began with, and its panel stays until it has ended.
TEST(Reconfiguration, ASearchUnderWayKeepsItsSources) {
    SimulatedSites sites;
    for (sim::Site site : sim::kSites) sites.sites.setBehaviour(site, {.hits = 2});
    ConfigFile file;
    WindowFixture f(sites.config(), testing::quickLimits(), file.place());
    f.window->show();
    file.write(sites.sites.configToml() + "[sources]\ndisabled = [\"octopus\"]\n");

    f.window->编辑框1->setText("abc");
    f.window->startSearch();
    ASSERT_TRUE(f.window->reloadConfiguration());
    EXPECT_FALSE(f.window->configuration().source("octopus").enabled);
    QLabel* octopus = f.window->statusLabel("octopus");
    EXPECT_TRUE(octopus->isVisible());
    ASSERT_TRUE(waitFor([&] { return f.window->结果框->isHidden(); }));
    EXPECT_EQ(rowSources(*f.window->超级列表框1), kSix());
    // The header keeps what each source of that search gave, octopus's too.
    const QString outcomes = f.window->resultsSummary()->toolTip();
    EXPECT_TRUE(outcomes.contains(u8("章鱼：得到结果2条"))) << outcomes.toStdString();
    // Once it has ended, the panel is the new configuration's.
    EXPECT_FALSE(f.window->statusLabel("octopus")->isVisibleTo(f.window->结果框));

    const auto before = requestsSoFar(sites.sites);
    ASSERT_TRUE(searchCollated(f));
    std::set<std::string> fiveOfSix = kSix();
    fiveOfSix.erase("octopus");
    EXPECT_EQ(askedSince(before, sites.sites), fiveOfSix);
    EXPECT_EQ(rowSources(*f.window->超级列表框1), fiveOfSix);
}

// A search started again before the one under way ended asks the new sources, in a panel made for them.
TEST(Reconfiguration, ASearchStartedOverTheOneUnderWayTakesTheNewSources) {
    SimulatedSites sites;
    for (sim::Site site : sim::kSites) sites.sites.setBehaviour(site, {.hits = 2});
    sites.sites.setBehaviour(sim::Site::Lesou, {.hits = 2, .stall = true});
    ConfigFile file;
    WindowFixture f(sites.config(), testing::quickLimits(), file.place());
    f.window->show();
    file.write(sites.sites.configToml() + "[sources]\ndisabled = [\"lesou\"]\n");
    f.window->编辑框1->setText("abc");
    f.window->startSearch();
    ASSERT_TRUE(waitFor([&] { return sites.sites.requestTargets(sim::Site::Lesou).size() == 1; }));
    ASSERT_TRUE(f.window->reloadConfiguration());
    f.window->startSearch();
    EXPECT_FALSE(f.window->statusLabel("lesou")->isVisibleTo(f.window->结果框));
    EXPECT_TRUE(f.window->结果框->isVisible());
    ASSERT_TRUE(waitFor([&] { return f.window->结果框->isHidden(); }));
    std::set<std::string> fiveOfSix = kSix();
    fiveOfSix.erase("lesou");
    EXPECT_EQ(rowSources(*f.window->超级列表框1), fiveOfSix);
    EXPECT_EQ(sites.sites.requestTargets(sim::Site::Lesou).size(), 1u);
}

// In a grown window the panel made for a new configuration stands where the old one stood, centred over the
// list, and follows the window on.
TEST(Reconfiguration, TheNewPanelStandsCentredInAGrownWindow) {
    SimulatedSites sites;
    ConfigFile file;
    WindowFixture f(sites.config(), testing::quickLimits(), file.place());
    f.window->show();
    f.window->resize(790, 545);
    ASSERT_TRUE(waitFor([&] { return f.window->结果框->pos() == QPoint(258, 222); }));
    file.write(*sites.sites.configToml({.sourcesDir = kAddedDefinitions, .addedSiteIds = {"tabula"}}));
    ASSERT_TRUE(f.window->reloadConfiguration());
    EXPECT_EQ(f.window->结果框->geometry(), QRect(258, 222, 302, 152 + 40));
    f.window->resize(890, 645);
    EXPECT_TRUE(waitFor([&] { return f.window->结果框->pos() == QPoint(308, 272); }))
        << f.window->结果框->x() << "," << f.window->结果框->y();
}

// A file that cannot be used changes nothing: the bottom line says why, the next search asks what it asked.
TEST(Reconfiguration, AFileThatCannotBeUsedLeavesTheConfigurationAsItWas) {
    SimulatedSites sites;
    for (sim::Site site : sim::kSites) sites.sites.setBehaviour(site, {.hits = 2});
    ConfigFile file;
    WindowFixture f(sites.config(), testing::quickLimits(), file.place());
    f.window->show();
    struct Case {
        const char* name;
        std::string toml;  // "": no file at all
        const char* says;  // part of what the bottom line says after the file's path
    };
    const Case cases[] = {
        {"a host that is no host", "[sites]\nlesou = \"a b\"\n", ":2: sites.lesou"},
        {"broken TOML", "[sites\n", ":1"},
        {"an unknown key", "[app]\nno_such_key = 1\n", ":2: app.no_such_key"},
        {"no file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.toml.empty())
            std::remove(file.path().c_str());
        else
            file.write(c.toml);
        QLabel* lesou = f.window->statusLabel("lesou");
        EXPECT_FALSE(f.window->reloadConfiguration());
        const QString line = f.window->透明标签1->text();
        EXPECT_TRUE(line.startsWith(u8("配置未能读取，仍用原来的配置："))) << line.toStdString();
        EXPECT_TRUE(line.contains(QString::fromStdString(file.path()) + c.says)) << line.toStdString();
        EXPECT_EQ(f.window->statusLabel("lesou"), lesou);  // the panel as it was
        EXPECT_EQ(f.window->configuration().source("lesou").host, sites.sites.host(sim::Site::Lesou));
        const auto before = requestsSoFar(sites.sites);
        ASSERT_TRUE(searchCollated(f));
        EXPECT_EQ(askedSince(before, sites.sites), kSix());
    }
}

// Enter starts a search only as the configuration says (the system-wide grab needs X11: offscreen, it takes
// nothing), the history is kept only while it is on, and the row menu offers the clients it names.
TEST(Reconfiguration, TheEnterKeyTheHistoryAndTheClientsFollowTheConfiguration) {
    SimulatedSites sites;
    WindowFixture f(sites.config());
    f.window->show();
    QApplication::setActiveWindow(f.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    const auto clientNamed = [](const char* name) {
        ClientSettings client;
        client.name = name;
        client.kind = ClientKind::Aria2;
        client.url = "http://127.0.0.1:1";
        return client;
    };
    struct Case {
        const char* name;
        bool systemWideEnter;
        bool keepHistory;
        std::vector<const char*> clients;
        QStringList sendItems;  // the 发送到 item's text, then its submenu's items
    };
    const Case cases[] = {
        {"one client", true, false, {"nas"}, {u8("发送到 nas")}},
        {"two clients", false, true, {"nas", "box"}, {u8("发送到"), "nas", "box"}},
        {"none", true, true, {}, {}},
        {"one again", false, false, {"box"}, {u8("发送到 box")}},
    };
    int keyword = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SiteConfig config = sites.config();
        config.globalEnterHotkey = c.systemWideEnter;
        config.keepHistory = c.keepHistory;
        for (const char* name : c.clients) config.clients.push_back(clientNamed(name));
        f.window->applyConfiguration(config);

        const QString typed = QString("kw%1").arg(++keyword);
        f.window->编辑框1->setText(typed);
        const std::uint64_t cycle = f.session.currentCycle();
        QTest::keyClick(f.window->编辑框1, Qt::Key_Return);
        EXPECT_EQ(f.session.currentCycle(), c.systemWideEnter ? cycle : cycle + 1);
        f.window->startSearch();
        const std::vector<std::string>& kept = f.window->keywordHistory()->keywords();
        EXPECT_EQ(std::find(kept.begin(), kept.end(), typed.toStdString()) != kept.end(), c.keepHistory);
        EXPECT_TRUE(waitFor([&] { return f.window->结果框->isHidden(); }));

        QStringList sendItems;
        const QList<QAction*> items = f.window->菜单->actions();
        for (QAction* item : items) {
            if (item->objectName() != "sendToClient") continue;
            sendItems << item->text();
            if (item->menu() != nullptr)
                for (QAction* client : item->menu()->actions()) sendItems << client->text();
            EXPECT_EQ(items.indexOf(item) + 1, items.indexOf(f.window->listControls()->filterAction()));
        }
        EXPECT_EQ(sendItems, c.sendItems);
    }
}

// 来源与设置… in the row menus, Ctrl+, and a click on a source's status open the sources dialog, at the source
// clicked; the statuses of a configuration read later do so, too.
TEST(Reconfiguration, TheWaysToTheSourcesDialogNameTheSourceChosen) {
    SimulatedSites sites;
    sites.sites.setBehaviour(sim::Site::Cili, {.stall = true});  // the panel stays while the test clicks
    ConfigFile file;
    const std::string withAdded = *sites.sites.configToml({.sourcesDir = kAddedDefinitions, .addedSiteIds = {"tabula"}});
    WindowFixture f(parseSiteConfig(withAdded, "simulator"), testing::quickLimits(), file.place());
    f.window->show();
    QApplication::setActiveWindow(f.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    const auto pressCtrlComma = [&] {
        QTest::keyClick(f.window->编辑框1, Qt::Key_Comma, Qt::ControlModifier);
        QTest::keyRelease(f.window->编辑框1, Qt::Key_Control);  // QTest leaves Control counted as held
    };
    const auto click = [&](QLabel* label) {
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(label, Qt::LeftButton);
    };
    f.window->编辑框1->setText("abc");
    f.window->startSearch();
    pressCtrlComma();  // no dialog to open yet: nothing happens
    click(f.window->statusLabel("lesou"));

    std::vector<std::string> asked;
    f.window->openSourcesDialog = [&](const std::string& sourceId) { asked.push_back(sourceId); };
    click(f.window->statusLabel("lesou"));
    click(f.window->结果框->findChild<QLabel*>(u8("结果7")));
    pressCtrlComma();
    const QList<QAction*> items = f.window->菜单->actions();
    const auto found = std::find_if(items.begin(), items.end(),
                                    [](const QAction* a) { return a->objectName() == "openSourcesDialog"; });
    ASSERT_NE(found, items.end());
    QAction* item = *found;
    EXPECT_EQ(item->text(), u8("来源与设置…"));
    EXPECT_TRUE(f.window->资源海菜单->actions().contains(item));
    item->trigger();
    EXPECT_EQ(asked, (std::vector<std::string>{"lesou", "tabula", "", ""}));

    f.window->collectResults();
    file.write(sites.sites.configToml());
    ASSERT_TRUE(f.window->reloadConfiguration());
    f.window->startSearch();
    asked.clear();
    click(f.window->statusLabel("h31bt"));
    click(f.window->statusLabel("cili"));
    EXPECT_EQ(asked, (std::vector<std::string>{"h31bt", "cili"}));
    f.window->collectResults();
}

}  // namespace reconfiguration
}  // namespace musha
