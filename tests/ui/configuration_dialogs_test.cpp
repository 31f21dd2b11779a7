// SPDX-License-Identifier: GPL-3.0-or-later
// The window and its dialogs together, as a new user meets them: from a first start with no source, the
// first-run screen's 添加 Torznab 端点 leads to an endpoint tested, saved and searched, without a text
// editor; the sources dialog opens at a source from the window, carries the settings page, and a switch
// it writes reaches the next search.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "config/config_place.h"
#include "sim/torznab_sites.h"
#include "ui/configuration_dialogs.h"
#include "ui/settings_page.h"
#include "ui/sources_dialog.h"
#include "ui/sources_model.h"
#include "ui/torznab_endpoint_dialog.h"
#include "window_fixture.h"

namespace musha {
namespace window_dialogs {

namespace fs = std::filesystem;
using testing::u8;
using testing::waitFor;

template <typename Widget>
Widget* childNamed(const QWidget& parent, const char* name) {
    auto* widget = parent.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

void typeInto(QLineEdit* edit, const std::string& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    testing::typeText(edit, QString::fromStdString(text));
}

// A folder of musha's own, with no config.toml yet: a first start.
class FreshStart {
public:
    FreshStart() { fs::create_directories(folder_); }
    ~FreshStart() { fs::remove_all(folder_); }
    ConfigPlace place() const { return {ConfigLocation{configPath(), false}, folder_ + "/sources", false}; }
    std::string configPath() const { return folder_ + "/config.toml"; }
    void writeConfig(const std::string& text) const { std::ofstream(configPath(), std::ios::binary) << text; }

private:
    const std::string folder_ = ::testing::TempDir() + "window-dialogs-" + std::to_string(getpid());
};

TEST(WindowDialogs, AFirstStartReachesTorznabRowsWithoutATextEditor) {
    sim::TorznabSites torznab;
    FreshStart start;
    testing::WindowFixture f(defaultSiteConfig(), testing::quickLimits(), start.place());
    f.window->show();
    ASSERT_NE(f.window->firstRunPanel(), nullptr);

    QTest::mouseClick(f.window->firstRunPanel()->addEndpointButton(), Qt::LeftButton);
    TorznabEndpointDialog* dialog = f.window->dialogs()->endpointDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitFor([&] { return dialog->isVisible(); }));
    typeInto(childNamed<QLineEdit>(*dialog, "urlEdit"), torznab.jackettUrl());
    typeInto(childNamed<QLineEdit>(*dialog, "apiKeyEdit"), std::string(sim::kTorznabSimKey));
    typeInto(childNamed<QLineEdit>(*dialog, "displayNameEdit"), "Jackett");
    QTest::mouseClick(childNamed<QPushButton>(*dialog, "testButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return childNamed<QLabel>(*dialog, "verdictLabel")->text().startsWith(u8("测试通过")); },
                        std::chrono::seconds(40)))
        << childNamed<QLabel>(*dialog, "verdictLabel")->text().toStdString();
    QTest::mouseClick(childNamed<QPushButton>(*dialog, "saveButton"), Qt::LeftButton);

    // Saved with the key, so readable by its owner alone; the window took it without a restart.
    ASSERT_TRUE(waitFor([&] { return f.window->firstRunPanel() == nullptr; }));
    struct stat state {};
    ASSERT_EQ(::stat(start.configPath().c_str(), &state), 0);
    EXPECT_EQ(state.st_mode & 0777, 0600);
    EXPECT_NE(f.window->configuration().sourceWithId("torznab-jackett"), nullptr);

    testing::typeText(f.window->编辑框1, "abc");
    f.window->startSearch();
    ASSERT_TRUE(waitFor([&] { return f.window->超级列表框1->rowCount() > 0; }, std::chrono::seconds(30)));
    const auto outcomes = f.session.outcomes();
    const std::size_t place = f.window->configuration().positionOf("torznab-jackett");
    ASSERT_LT(place, outcomes.size());
    ASSERT_TRUE(outcomes[place].has_value());
    EXPECT_TRUE(outcomes[place]->gaveRows());
    EXPECT_EQ(f.window->超级列表框1->rowCount(), outcomes[place]->count);  // every row is the endpoint's
}

TEST(WindowDialogs, TheSourcesDialogOpensAtASourceWithTheSettingsAndItsSwitchReachesTheNextSearch) {
    testing::SimulatedSites sites;
    FreshStart start;
    start.writeConfig(sites.sites.configToml());
    testing::WindowFixture f(sites.config(), testing::quickLimits(), start.place());
    f.window->show();
    EXPECT_EQ(f.window->dialogs()->sourcesDialog(), nullptr);  // none until asked for
    EXPECT_TRUE(f.window->findChildren<QDialog*>().isEmpty());  // nor any other: the idle window holds no dialog

    f.window->openSourcesDialog("lesou");  // what a click on 乐搜's status does
    SourcesDialog* dialog = f.window->dialogs()->sourcesDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitFor([&] { return dialog->isVisible(); }));
    auto* table = childNamed<QTableView>(*dialog, "sourcesTable");
    const QModelIndex current = table->currentIndex();
    EXPECT_EQ(current.siblingAtColumn(SourcesModel::Id).data().toString(), "lesou");
    auto* tabs = dialog->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_NE(qobject_cast<SettingsPage*>(tabs->widget(1)), nullptr);

    // The switch of 乐搜 turned off in the dialog: written, and the window's next search leaves it out.
    table->setFocus();
    table->setCurrentIndex(current.siblingAtColumn(SourcesModel::Enabled));
    QTest::keyClick(table, Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return !f.window->configuration().source("lesou").enabled; }));
    EXPECT_EQ(f.window->configuration().source("cili").host, sites.config().source("cili").host);
    testing::typeText(f.window->编辑框1, "abc");
    f.window->startSearch();
    ASSERT_TRUE(f.session.waitUntilAllReported(std::chrono::seconds(30)));
    const std::optional<std::size_t> lesou = sourceWithId(f.session.sources(), "lesou");
    ASSERT_TRUE(lesou.has_value());
    EXPECT_FALSE(f.session.sources()[*lesou].enabled);
    const std::optional<SourceOutcome> asked = f.session.outcomes()[*lesou];
    EXPECT_FALSE(asked && asked->gaveRows());  // sent no request: no rows, where it gave some before

    // Ctrl+, brings the same dialog back.
    dialog->close();
    f.window->activateWindow();
    ASSERT_TRUE(waitFor([&] { return f.window->isActiveWindow(); }));
    QTest::keyClick(f.window->编辑框1, Qt::Key_Comma, Qt::ControlModifier);
    QTest::keyRelease(f.window->编辑框1, Qt::Key_Control);  // QTest leaves Control counted as held
    EXPECT_EQ(f.window->dialogs()->sourcesDialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());

    // A file broken by hand since: said as the dialog opens, before any change, and left as it is.
    dialog->close();
    start.writeConfig("[sites\n");
    f.window->openSourcesDialog("");
    EXPECT_TRUE(childNamed<QLabel>(*dialog, "configProblemLine")->isVisible());
    EXPECT_TRUE(childNamed<QLabel>(*dialog, "configProblemLine")->text().contains("config.toml:1"));
    EXPECT_TRUE(childNamed<QPushButton>(*dialog, "openConfigButton")->isVisible());
}

}  // namespace window_dialogs
}  // namespace musha
