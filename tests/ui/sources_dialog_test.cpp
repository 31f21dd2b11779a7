// SPDX-License-Identifier: GPL-3.0-or-later
// The sources dialog over a real config.toml in a folder of its own: the table lists every source with
// its kind and host and never a key; the switch writes [sources] disabled and leaves the user's text
// alone; a definition file is added only when it reads; an endpoint is removed only when the user says so;
// a test against the simulator puts each outcome into its row, and 停止 ends one against a site that never
// answers; the demo saves nothing; every control is reached with Tab.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "config/config_place.h"
#include "search/back_off.h"
#include "sim/site_simulator.h"
#include "sim/torznab_sites.h"
#include "ui/local_date.h"
#include "ui/sources_dialog.h"
#include "ui/sources_model.h"
#include "file_facts.h"
#include "hand_written_config.h"
#include "window_fixture.h"

namespace musha {
namespace {

using testing::u8;
using testing::waitFor;

// A definition-file fixture whose id is tabula; tests copy it into the sources folder to get a
// seventh row of kind 定义文件, and adding it a second time produces the duplicate-id refusal.
const std::string kTabula = MUSHA_SOURCE_DIR "/tests/fixtures/sources/added/tabula.toml";
// A distinctive apikey, so that any place the dialog leaks it shows up in a plain substring search
// of cells, tooltips and the detail line.
constexpr std::string_view kKey = "dialog-key-93be71";


// A config.toml and its definitions folder in a temporary folder, and the dialog over them.
struct DialogFixture {
    // Binary mode writes the text byte for byte, with no newline translation, so later byte-exact
    // comparisons hold. The temporary stream closes before ConfigPlace is built. The sources
    // folder itself is not created here; tests that need it make it.
    explicit DialogFixture(const std::string& configText, bool demo = false) {
        std::ofstream(configPath(), std::ios::binary) << configText;
        place = ConfigPlace{ConfigLocation{configPath(), true}, sourcesFolder(), demo};
    }

    // Both paths live under the QTemporaryDir, so everything a test writes goes away with the
    // fixture.
    std::string configPath() const { return folder.filePath(QStringLiteral("config.toml")).toStdString(); }
    std::string sourcesFolder() const { return folder.filePath(QStringLiteral("sources")).toStdString(); }

    // Each call reads the configuration afresh and replaces any earlier dialog. openLocation is
    // redirected into `opened`, so no file manager or editor is launched and tests can check the
    // URL asked for.
    SourcesDialog& open() {
        dialog = std::make_unique<SourcesDialog>(reloadSiteConfig(place), place);
        dialog->openLocation = [this](const QUrl& location) { opened.push_back(location); };
        dialog->show();
        return *dialog;
    }

    // Finds a widget by object name. A missing one adds a non-fatal failure naming it, so the
    // report says which widget was absent.
    template <typename T>
    T* child(const char* name) const {
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTableView* table() const { return child<QTableView>("sourcesTable"); }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    QString message() const { return child<QLabel>("messageLine")->text(); }

    // Scans the Id column row by row. An unknown id adds a failure and falls back to row 0, so
    // later checks in the same test still run against some row.
    int rowOf(const char* id) const {
        QAbstractItemModel* model = table()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, SourcesModel::Id).data().toString() == QLatin1String(id)) return row;
        ADD_FAILURE() << "no row for " << id;
        return 0;
    }
    // Reads one cell of the row whose Id matches, in the given role; display text by default.
    QString cell(const char* id, int column, int role = Qt::DisplayRole) const {
        return table()->model()->index(rowOf(id), column).data(role).toString();
    }
    // Selects whole rows for every id given, then makes the first id's row current without
    // touching the selection (NoUpdate), so the detail line and buttons follow that first row.
    // Takes at least one id.
    void select(std::initializer_list<const char*> ids) const {
        table()->clearSelection();
        for (const char* id : ids)
            table()->selectionModel()->select(table()->model()->index(rowOf(id), 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        table()->selectionModel()->setCurrentIndex(table()->model()->index(rowOf(*ids.begin()), 0), QItemSelectionModel::NoUpdate);
    }

    // Owns config.toml and the sources folder for the fixture's lifetime.
    QTemporaryDir folder;
    ConfigPlace place;
    // Replaced on each open(); holds the dialog under test.
    std::unique_ptr<SourcesDialog> dialog;
    // URLs handed to the openLocation hook, in order.
    std::vector<QUrl> opened;
};

// Clicks the button captioned `caption` of each message box that opens while it lives (the boxes are modal:
// the click comes from a timer of the box's event loop).
class BoxAnswer {
public:
    // Every 20 ms the timer looks for an active modal QMessageBox. A modal box runs its own event
    // loop, so these ticks arrive while the click that opened the box is still blocked. Each tick
    // that finds a box records its text and clicks the matching button. After the click the box
    // closes, so normally one question is seen.
    explicit BoxAnswer(QString caption) : caption_(std::move(caption)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            questions << box->text();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == caption_) button->click();
        });
        // Because the timer is a member, polling stops when the BoxAnswer leaves scope; tests put
        // it in a block around the one click that asks.
        timer_.start(20);
    }
    // The text of each box found, one entry per tick that saw a box.
    QStringList questions;

private:
    QString caption_;
    QTimer timer_;
};

// A minimal definition file with a fixed host, a search address built from {site} and {keyword},
// and a two-group pattern whose groups fill the title and address cells. The 64-source test uses
// it to mass-produce sources.
std::string definition(const std::string& id, const std::string& name) {
    return "id = \"" + id + "\"\nname = \"" + name + "\"\nhost = \"h.musha.invalid\"\n[new_search]\naddress = \"{site}/s?q={keyword}\"\n"
           "[pattern]\nregex = \"(a)(b)\"\n[cells]\ntitle = 1\naddress = 2\n";
}

TEST(SourcesDialog, ListsEverySourceWithItsKindAndHostAndNeverTheKey) {
    // Sets lesou's host with scheme and port, overrides tabula's host under [sites], switches cili
    // off and adds one Torznab endpoint whose apikey is kKey.
    DialogFixture f("[sites]\nlesou = \"https://lesou.example:8443\"\ntabula = \"127.0.0.1:9\"\n"
                    "[sources]\ndisabled = [\"cili\"]\n"
                    "[torznab.jackett]\nurl = \"http://127.0.0.1:9117/api/v2.0/indexers/all/results/torznab/api\"\n"
                    "apikey = \"" + std::string(kKey) + "\"\nname = \"Jackett\"\n");
    std::filesystem::create_directories(f.sourcesFolder());
    std::filesystem::copy_file(kTabula, f.sourcesFolder() + "/tabula.toml");
    f.open();
    QAbstractItemModel* model = f.table()->model();
    // Six built-ins, the tabula definition file and the Jackett endpoint. Asserted, so the fixed
    // row indices below are in range.
    ASSERT_EQ(model->rowCount(), 8);

    struct Row {
        const char* id;
        const char* name;
        const char* kind;
        const char* host;
        bool enabled;
    };
    // The expected order: built-ins first, then definition files, then Torznab endpoints. A
    // Torznab row's host is its whole url, and tabula's host is the [sites] value written above.
    const Row rows[] = {
        {"octopus", "章鱼", "内置", "octopus.musha.invalid", true},
        {"h31bt", "H31BT", "内置", "h31bt.musha.invalid", true},
        {"cili", "磁力", "内置", "cili.musha.invalid", false},
        {"lesou", "乐搜", "内置", "https://lesou.example:8443", true},
        {"btfactory", "BT工厂", "内置", "btfactory.musha.invalid", true},
        {"resourcesea", "资源海", "内置", "resourcesea.musha.invalid", true},
        {"tabula", "表格", "定义文件", "127.0.0.1:9", true},
        {"torznab-jackett", "Jackett", "Torznab", "http://127.0.0.1:9117/api/v2.0/indexers/all/results/torznab/api", true},
    };
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(rows[row].id);
        EXPECT_EQ(model->index(row, SourcesModel::Id).data().toString(), QLatin1String(rows[row].id));
        EXPECT_EQ(model->index(row, SourcesModel::Kind).data().toString(), u8(rows[row].kind));
        EXPECT_EQ(model->index(row, SourcesModel::Host).data().toString(), u8(rows[row].host));
        EXPECT_EQ(model->index(row, SourcesModel::Enabled).data(Qt::CheckStateRole).value<Qt::CheckState>(),
                  rows[row].enabled ? Qt::Checked : Qt::Unchecked);
    }
    // A definition file's Kind tooltip is the path of the file it was read from.
    EXPECT_EQ(f.cell("tabula", SourcesModel::Kind, Qt::ToolTipRole), QString::fromStdString(f.sourcesFolder() + "/tabula.toml"));
    EXPECT_EQ(f.cell("octopus", SourcesModel::Name), u8("章鱼"));
    // Outside the demo, the mode line stays hidden.
    EXPECT_TRUE(f.child<QLabel>("modeLine")->isHidden());

    // No cell, tooltip or detail line holds the key.
    for (int row = 0; row < model->rowCount(); ++row) {
        // Selecting each row makes the detail line describe it, so the key check covers every
        // detail line as well as every column in both the display and tooltip roles.
        f.select({rows[row].id});
        EXPECT_FALSE(f.child<QLabel>("detailLine")->text().contains(QLatin1String(kKey.data())));
        for (int column = 0; column < SourcesModel::ColumnCount; ++column)
            for (int role : {Qt::DisplayRole, Qt::ToolTipRole})
                EXPECT_FALSE(model->index(row, column).data(role).toString().contains(QLatin1String(kKey.data())));
    }
}

// The last search's outcomes and the back-off go to their sources' rows, by id; showSource selects one.
TEST(SourcesDialog, ShowsTheLastSearchAndTheBackOffBySource) {
    // An empty config.toml, so only the six built-ins are listed.
    DialogFixture f("");
    SourcesDialog& dialog = f.open();
    SourceCatalog searched = builtinCatalog();
    // Built-in order is octopus, h31bt, cili, lesou. After the swap, index 2 is lesou and index 3
    // is cili, so outcomes[2] must land on lesou and outcomes[3] on cili if the dialog matches by
    // id rather than by position.
    std::swap(searched[2], searched[3]);  // places of another catalog: the rows go by id
    std::vector<std::optional<SourceOutcome>> outcomes(searched.size());
    outcomes[2] = SourceOutcome{.kind = OutcomeKind::NothingMatched, .ms = 12, .error = "page received (40 bytes), the pattern matched nothing"};
    outcomes[3] = SourceOutcome{.kind = OutcomeKind::Rows, .count = 20, .ms = 41};
    const auto now = std::chrono::system_clock::now();
    // The back-off's clock is frozen at `now`, so the end of h31bt's back-off is fixed and can be
    // recomputed below.
    auto backOff = std::make_shared<BackOff>(std::nullopt, [now] { return now; });
    // One timeout is enough for h31bt to gain a back-off end time; cili, with none recorded, shows
    // an empty cell.
    backOff->record("h31bt", SourceOutcome{.kind = OutcomeKind::TimedOut, .error = "timed out"});
    dialog.setOutcomes(searched, outcomes, backOff);

    // A failed outcome reads as its error text followed by "(kind, ms)". Here that is
    // nothing_matched and 12 ms.
    EXPECT_EQ(f.cell("lesou", SourcesModel::LastResult), "page received (40 bytes), the pattern matched nothing (nothing_matched, 12 ms)");
    EXPECT_TRUE(f.cell("lesou", SourcesModel::LastResult, Qt::ToolTipRole).contains("the markup may have changed"));
    // A successful outcome reads as "count 条 · ms ms", here 20 and 41.
    EXPECT_EQ(f.cell("cili", SourcesModel::LastResult), u8("20 条 · 41 ms"));
    EXPECT_EQ(f.cell("octopus", SourcesModel::LastResult), "");
    // The back-off end is shown as a local date of its whole seconds since the epoch.
    const auto until = *backOff->skippedUntil("h31bt");
    EXPECT_EQ(f.cell("h31bt", SourcesModel::BackedOffUntil),
              localDateText(std::chrono::duration_cast<std::chrono::seconds>(until.time_since_epoch()).count()));
    EXPECT_EQ(f.cell("cili", SourcesModel::BackedOffUntil), "");

    // showSource makes lesou's row current and the only one selected, and the detail line then
    // repeats its outcome.
    dialog.showSource("lesou");
    EXPECT_EQ(f.table()->currentIndex().row(), f.rowOf("lesou"));
    ASSERT_EQ(f.table()->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(f.child<QLabel>("detailLine")->text().contains("(nothing_matched, 12 ms)"));
}

// Space on a check box writes the switch; the rest of a hand-written file stays as it was.
TEST(SourcesDialog, SwitchingASourceOffWritesDisabledAndKeepsTheUsersText) {
    // The hand-written file already lists h31bt under [sources] disabled; the switch must append
    // cili to that array.
    const std::string before(testing::kHandWrittenConfig);
    DialogFixture f(before);
    SourcesDialog& dialog = f.open();
    QSignalSpy written(&dialog, &SourcesDialog::configurationWritten);
    f.table()->setFocus();
    // The current cell is set in the Enabled column, so Space toggles that row's check box.
    f.table()->setCurrentIndex(f.table()->model()->index(f.rowOf("cili"), SourcesModel::Enabled));
    QTest::keyClick(f.table(), Qt::Key_Space);

    // One configurationWritten signal per successful write. The message line is printed if the
    // count is wrong.
    ASSERT_EQ(written.count(), 1) << f.message().toStdString();
    const std::string after = testing::wholeFile(f.configPath());
    EXPECT_TRUE(after.find("disabled = [\"h31bt\", \"cili\"]") != std::string::npos) << after;
    // Every byte before [sources] and from [app] on is the user's.
    const std::size_t sources = before.find("[sources]");
    EXPECT_EQ(after.substr(0, sources), before.substr(0, sources));
    EXPECT_EQ(after.substr(after.find("\n[app]")), before.substr(before.find("\n[app]")));
    // The row shows the configuration as read back.
    EXPECT_EQ(f.table()->model()->index(f.rowOf("cili"), SourcesModel::Enabled).data(Qt::CheckStateRole).value<Qt::CheckState>(),
              Qt::Unchecked);
    // Reads the file again from disk, so the switch is confirmed in the saved configuration and
    // not just in the model.
    EXPECT_FALSE(reloadSiteConfig(f.place).source("cili").enabled);
}

TEST(SourcesDialog, AddsADefinitionFileOnlyWhenItReadsAndRemovesIt) {
    DialogFixture f("");
    SourcesDialog& dialog = f.open();
    QSignalSpy written(&dialog, &SourcesDialog::configurationWritten);
    const std::string faulty = f.folder.filePath(QStringLiteral("faulty.toml")).toStdString();
    std::ofstream(faulty) << "id = \"faulty\"\nname = \"Faulty\"\nhost = 7\n";
    QString chosen = QString::fromStdString(faulty);
    // The hook replaces the file chooser. `chosen` is captured by reference, so reassigning it
    // decides what the next click picks.
    dialog.chooseDefinitionFile = [&chosen] { return chosen; };

    f.button("addDefinitionButton")->click();
    EXPECT_EQ(f.message(), u8("没有添加定义文件：") + QString::fromStdString(faulty) + ":3: host: must be a string");
    // A refused file leaves no trace: the sources folder is not even created, nothing is written,
    // and only the six built-ins remain.
    EXPECT_FALSE(std::filesystem::exists(f.sourcesFolder()));
    EXPECT_EQ(written.count(), 0);
    EXPECT_EQ(f.table()->model()->rowCount(), 6);

    chosen = QString::fromStdString(kTabula);
    // A file that reads is copied byte for byte into the sources folder, listed as a seventh row
    // and made current.
    f.button("addDefinitionButton")->click();
    EXPECT_EQ(written.count(), 1) << f.message().toStdString();
    EXPECT_EQ(testing::wholeFile(f.sourcesFolder() + "/tabula.toml"), testing::wholeFile(kTabula));
    ASSERT_EQ(f.table()->model()->rowCount(), 7);
    EXPECT_EQ(f.cell("tabula", SourcesModel::Kind), u8("定义文件"));
    EXPECT_EQ(f.table()->currentIndex().row(), f.rowOf("tabula"));

    // The same id again is refused, naming the file that has it.
    f.button("addDefinitionButton")->click();
    EXPECT_TRUE(f.message().endsWith(QString::fromStdString(":2: id: \"tabula\" is already defined by " + f.sourcesFolder() + "/tabula.toml")))
        << f.message().toStdString();
    EXPECT_EQ(written.count(), 1);

    // Removed again, after asking, with the key that names it: the file must still read without it.
    std::ofstream(f.configPath(), std::ios::binary) << "[sites]\ntabula = \"127.0.0.1:9\"   # mine\nlesou = \"l.example\"\n";
    dialog.setConfiguration(reloadSiteConfig(f.place));
    f.select({"tabula"});
    {
        // Confirms the question with 删除(&R). The file must be deleted and tabula's whole [sites]
        // line removed, comment included, leaving lesou's line untouched.
        BoxAnswer remove(u8("删除(&R)"));
        f.button("removeButton")->click();
        // Exactly one confirmation is asked before the removal.
        ASSERT_EQ(remove.questions.size(), 1);
    }
    EXPECT_EQ(written.count(), 2) << f.message().toStdString();
    EXPECT_FALSE(std::filesystem::exists(f.sourcesFolder() + "/tabula.toml"));
    EXPECT_EQ(testing::wholeFile(f.configPath()), "[sites]\nlesou = \"l.example\"\n");
    EXPECT_EQ(f.table()->model()->rowCount(), 6);
}

TEST(SourcesDialog, EditsAnEndpointThroughTheHookAndRemovesItOnlyWhenTheUserSaysSo) {
    // The endpoint's table text. Its presence in the file, checked by substring, shows the
    // endpoint survived the cancelled removal.
    const std::string endpoint = "[torznab.jackett]\nurl = \"http://127.0.0.1:9117/api\"\napikey = \"k\"\n";
    // cili and the endpoint's id are both in disabled, so removing the endpoint must also drop its
    // id from that array.
    DialogFixture f("# my endpoints\n[sources]\ndisabled = [\"torznab-jackett\", \"cili\"]\n\n" + endpoint);
    SourcesDialog& dialog = f.open();
    QSignalSpy written(&dialog, &SourcesDialog::configurationWritten);
    f.select({"torznab-jackett"});
    // Adding and editing an endpoint are the endpoint dialog's, named by its [torznab.<name>].
    std::vector<std::optional<std::string>> edited;
    // The hook stands in for the endpoint dialog. Edit passes the name after "torznab." (jackett),
    // Add passes nullopt.
    dialog.editTorznabEndpoint = [&edited](std::optional<std::string> name) { edited.push_back(std::move(name)); };
    f.button("editEndpointButton")->click();
    f.button("addEndpointButton")->click();
    EXPECT_EQ(edited, (std::vector<std::optional<std::string>>{"jackett", std::nullopt}));

    ASSERT_TRUE(f.button("removeButton")->isEnabled());
    {
        // Answering 取消 first must write nothing. The question names the [torznab.jackett] table it
        // would delete.
        BoxAnswer keep(u8("取消"));
        f.button("removeButton")->click();
        ASSERT_EQ(keep.questions.size(), 1);
        EXPECT_TRUE(keep.questions.front().contains("[torznab.jackett]"));
    }
    EXPECT_EQ(written.count(), 0);
    EXPECT_NE(testing::wholeFile(f.configPath()).find(endpoint), std::string::npos);
    {
        BoxAnswer remove(u8("删除(&R)"));
        // This time the removal is confirmed: the endpoint table and its disabled entry go, while
        // the comment and cili stay, as the exact file text below shows.
        f.button("removeButton")->click();
    }
    EXPECT_EQ(written.count(), 1) << f.message().toStdString();
    EXPECT_EQ(testing::wholeFile(f.configPath()), "# my endpoints\n[sources]\ndisabled = [\"cili\"]\n");
    EXPECT_EQ(f.table()->model()->rowCount(), 6);
}

// A host is checked as the configuration reader checks it before anything is written.
TEST(SourcesDialog, SetsAHostUnderSitesAndRefusesABadOne) {
    // A file with only an [app] table and a trailing comment, to show the host is appended rather
    // than rewriting what is there.
    DialogFixture f("[app]\nhistory = false   # mine\n");
    SourcesDialog& dialog = f.open();
    QSignalSpy written(&dialog, &SourcesDialog::configurationWritten);
    f.select({"lesou"});
    // A timer polls for the modal named hostDialog, types into its line edit and accepts it. The
    // timer lives only for this call, which the modal click blocks until the dialog closes.
    const auto enterHost = [&](const QString& host) {
        QTimer typing;
        QObject::connect(&typing, &QTimer::timeout, [&] {
            QWidget* ask = QApplication::activeModalWidget();
            if (ask == nullptr || ask->objectName() != "hostDialog") return;
            ask->findChild<QLineEdit*>()->setText(host);
            QMetaObject::invokeMethod(ask, "accept");
        });
        typing.start(20);
        f.button("hostButton")->click();
    };
    // A path after the host fails the reader's check. The reader's message is shown after 主机没有保存,
    // and nothing is written.
    enterHost("lesou.example/x");
    EXPECT_EQ(f.message(), u8("主机没有保存：sites.lesou: \"lesou.example/x\" is not a plain host[:port] or https://host[:port]"));
    EXPECT_EQ(written.count(), 0);

    // A scheme and port pass the check. A new [sites] table is appended after a blank line, and
    // the row's Host cell shows the value.
    enterHost("https://lesou.example:8443");
    EXPECT_EQ(written.count(), 1) << f.message().toStdString();
    EXPECT_EQ(testing::wholeFile(f.configPath()), "[app]\nhistory = false   # mine\n\n[sites]\nlesou = \"https://lesou.example:8443\"\n");
    EXPECT_EQ(f.cell("lesou", SourcesModel::Host), "https://lesou.example:8443");
}

TEST(SourcesDialog, TestsTheSelectedSourcesAgainstTheSimulator) {
    sim::SiteSimulator sites;
    // A redesigned lesou page still answers, but the pattern finds nothing, giving a
    // nothing_matched outcome.
    sites.setBehaviour(sim::Site::Lesou, {.redesigned = true});
    sim::TorznabSites torznab;
    // The site simulator's and the Torznab simulator's config fragments, joined, point the sources
    // at local servers.
    DialogFixture f(sites.configToml() + "\n" + torznab.configToml());
    f.open();
    f.select({"cili", "lesou", "torznab-jackett"});
    f.button("testButton")->click();
    // The Test button is disabled while a test runs and enabled again once every selected source
    // has an outcome, which waitFor polls for.
    EXPECT_FALSE(f.button("testButton")->isEnabled());
    ASSERT_TRUE(waitFor([&] { return f.button("testButton")->isEnabled(); }));

    EXPECT_TRUE(QRegularExpression(u8("^20 条 · \\d+ ms$")).match(f.cell("cili", SourcesModel::LastResult)).hasMatch())
        << f.cell("cili", SourcesModel::LastResult).toStdString();
    EXPECT_TRUE(QRegularExpression(u8("^100 条 · \\d+ ms$")).match(f.cell("torznab-jackett", SourcesModel::LastResult)).hasMatch())
        << f.cell("torznab-jackett", SourcesModel::LastResult).toStdString();
    EXPECT_TRUE(f.cell("lesou", SourcesModel::LastResult).contains("(nothing_matched, "));
    EXPECT_TRUE(f.cell("lesou", SourcesModel::LastResult, Qt::ToolTipRole).contains("the markup may have changed"));
    EXPECT_EQ(f.cell("octopus", SourcesModel::LastResult), "");  // not selected, not asked
    // The progress bar counts finished sources (3 here), and the message counts those with rows:
    // cili and jackett, 2 of 3.
    EXPECT_EQ(f.child<QProgressBar>("testProgress")->value(), 3);
    EXPECT_EQ(f.message(), u8("测试结束：3 个来源中 2 个得到结果"));
    // The endpoint's request is shown as sent, its key masked.
    const QString request = f.cell("torznab-jackett", SourcesModel::LastResult, Qt::ToolTipRole);
    // The tooltip carries the endpoint's request as sent, but the simulator's key must not appear
    // in it.
    EXPECT_TRUE(request.contains("GET http://127.0.0.1:")) << request.toStdString();
    EXPECT_FALSE(request.contains(QLatin1String(sim::kTorznabSimKey.data())));
}

TEST(SourcesDialog, StopEndsATestOfASiteThatNeverAnswers) {
    sim::SiteSimulator sites;
    // A silent cili accepts the request but never replies, so only Stop can end the test early.
    sites.setBehaviour(sim::Site::Cili, {.hostility = sim::Hostility::Silent});
    DialogFixture f(sites.configToml());
    f.open();
    f.select({"cili"});
    f.button("testButton")->click();
    // While the test runs, the row shows 测试中… and Stop is enabled.
    EXPECT_EQ(f.cell("cili", SourcesModel::LastResult), u8("测试中…"));
    ASSERT_TRUE(f.button("stopButton")->isEnabled());
    f.button("stopButton")->click();
    // Well within the 18 s a silent site is otherwise waited for.
    ASSERT_TRUE(waitFor([&] { return f.button("testButton")->isEnabled(); }, std::chrono::seconds(8)));
    // A stopped source's outcome kind is "stopped", shown in the usual "(kind, ms)" form; Stop is
    // disabled again afterwards.
    EXPECT_TRUE(f.cell("cili", SourcesModel::LastResult).contains("(stopped, ")) << f.cell("cili", SourcesModel::LastResult).toStdString();
    EXPECT_FALSE(f.button("stopButton")->isEnabled());
}

TEST(SourcesDialog, TheDemoShowsEverythingAndSavesNothing) {
    // The demo flag of ConfigPlace puts the dialog in demo mode over an otherwise ordinary file.
    DialogFixture f("# the user's file\n", /*demo=*/true);
    SourcesDialog& dialog = f.open();
    QSignalSpy written(&dialog, &SourcesDialog::configurationWritten);
    EXPECT_FALSE(f.child<QLabel>("modeLine")->isHidden());
    EXPECT_TRUE(f.child<QLabel>("modeLine")->text().startsWith(u8("演示模式")));
    f.select({"cili"});
    // Even with a row selected, every button that would change files is disabled; only Test stays
    // usable.
    for (const char* name : {"addEndpointButton", "addDefinitionButton", "removeButton", "hostButton", "editEndpointButton"})
        EXPECT_FALSE(f.button(name)->isEnabled()) << name;
    EXPECT_TRUE(f.button("testButton")->isEnabled());
    const QModelIndex check = f.table()->model()->index(f.rowOf("cili"), SourcesModel::Enabled);
    // The check box is not user-checkable, so Space on it must neither write nor emit
    // configurationWritten, and the file must keep its one line.
    EXPECT_FALSE(check.flags() & Qt::ItemIsUserCheckable);
    f.table()->setFocus();
    f.table()->setCurrentIndex(check);
    QTest::keyClick(f.table(), Qt::Key_Space);
    EXPECT_EQ(written.count(), 0);
    EXPECT_EQ(testing::wholeFile(f.configPath()), "# the user's file\n");
}

// A file that no longer reads is said, with a way to open it, and nothing is written until it reads again.
TEST(SourcesDialog, AFileThatDoesNotReadIsSaidAndOffered) {
    DialogFixture f("");
    SourcesDialog& dialog = f.open();
    std::ofstream(f.configPath(), std::ios::binary) << "[sites\n";
    f.table()->setFocus();
    f.table()->setCurrentIndex(f.table()->model()->index(f.rowOf("cili"), SourcesModel::Enabled));
    QTest::keyClick(f.table(), Qt::Key_Space);
    EXPECT_EQ(testing::wholeFile(f.configPath()), "[sites\n");
    // The refusal names the action (关闭来源 cili) and then gives the reader's path and line.
    EXPECT_TRUE(f.message().startsWith(u8("没有保存（关闭来源 cili）：") + QString::fromStdString(f.configPath()) + ":1"))
        << f.message().toStdString();
    // The problem line appears and adding is disabled until the file reads again. The open button
    // hands the file's URL to openLocation.
    EXPECT_FALSE(f.child<QLabel>("configProblemLine")->isHidden());
    EXPECT_FALSE(f.button("addDefinitionButton")->isEnabled());
    f.button("openConfigButton")->click();
    ASSERT_EQ(f.opened.size(), 1u);
    EXPECT_EQ(f.opened.front(), QUrl::fromLocalFile(QString::fromStdString(f.configPath())));

    // Read again by the window once mended: writable again.
    std::ofstream(f.configPath(), std::ios::binary) << "";
    dialog.setConfiguration(reloadSiteConfig(f.place));
    EXPECT_TRUE(f.child<QLabel>("configProblemLine")->isHidden());
    EXPECT_TRUE(f.button("addDefinitionButton")->isEnabled());
}

TEST(SourcesDialog, OpensTheSourcesFolderMakingItFirst) {
    DialogFixture f("");
    f.open();
    // The sources folder does not exist yet. Opening it creates it first, then hands its URL to
    // openLocation.
    f.button("openFolderButton")->click();
    ASSERT_EQ(f.opened.size(), 1u);
    EXPECT_EQ(f.opened.front(), QUrl::fromLocalFile(QString::fromStdString(f.sourcesFolder())));
    EXPECT_TRUE(std::filesystem::is_directory(f.sourcesFolder()));
}

// Tab goes round the table and every control that can be used; each button has its Alt key.
TEST(SourcesDialog, EveryControlIsReachedWithTab) {
    DialogFixture f("");
    std::filesystem::create_directories(f.sourcesFolder());
    std::filesystem::copy_file(kTabula, f.sourcesFolder() + "/tabula.toml");
    SourcesDialog& dialog = f.open();
    // The dialog has to be the active window for keyboard focus and Tab to move between its
    // widgets.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // A definition row is selected, so buttons that act on a selection can be enabled and are then
    // held to the Tab check too.
    f.select({"tabula"});
    f.table()->setFocus();
    QSet<QWidget*> reached;
    // Forty presses are enough to go round all controls more than once. Each widget that ever
    // holds focus is recorded.
    for (int press = 0; press < 40; ++press) {
        reached.insert(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_TRUE(reached.contains(f.table()));
    EXPECT_TRUE(reached.contains(f.child<QLineEdit>("keywordBox")));
    // Every visible button needs an & mnemonic. Only the enabled ones must have been reached,
    // since disabled widgets take no focus.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (!button->isVisible()) continue;
        EXPECT_TRUE(button->text().contains('&')) << button->text().toStdString();
        if (button->isEnabled()) {
            EXPECT_TRUE(reached.contains(button)) << button->objectName().toStdString();
        }
    }
}

// The time from construction to a shown dialog with 64 sources, printed for the benchmark report.
TEST(SourcesDialog, OpensWithSixtyFourSources) {
    DialogFixture f("");
    std::filesystem::create_directories(f.sourcesFolder());
    // Six built-ins plus definition files s6 to s63 make kMaxSources, which equals the 64 rows
    // checked below.
    for (std::size_t i = 6; i < kMaxSources; ++i)
        std::ofstream(f.sourcesFolder() + "/s" + std::to_string(i) + ".toml")
            << definition("s" + std::to_string(i), "S" + std::to_string(i));
    // The configuration is read once outside the timing, so each run measures only building and
    // showing the dialog.
    const SiteConfig config = reloadSiteConfig(f.place);
    ASSERT_EQ(config.sources.size(), kMaxSources);
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        // Each run builds a new dialog, shows it and processes pending events once. Time is taken
        // in nanoseconds and converted to ms; the dialog is destroyed at the end of the iteration.
        auto dialog = std::make_unique<SourcesDialog>(config, f.place);
        dialog->show();
        QApplication::processEvents();
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        EXPECT_EQ(dialog->findChild<QTableView*>("sourcesTable")->model()->rowCount(), 64);
    }
    // The first run is kept before sorting, as it may include one-time setup. After sorting five
    // times, index 2 is the median.
    const double first = times.front();
    std::sort(times.begin(), times.end());
    std::cout << "sources dialog with 64 sources: made and shown in " << times[times.size() / 2]
              << " ms (median of 5; the first " << first << " ms)\n";
}

}  // namespace
}  // namespace musha
