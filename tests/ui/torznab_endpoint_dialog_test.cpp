// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that adds or edits a Torznab endpoint, driven as a user drives it, against the simulator's
// endpoints and loopback servers over real HTTP: what a test says for each way an endpoint can answer, a
// save into a hand-written config.toml that keeps every other byte, an edit that keeps the saved key
// without ever showing it, the problems of fields, stopping a test, and a demo that saves nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include "config/config_file.h"
#include "config/config_place.h"
#include "file_facts.h"
#include "hand_written_config.h"
#include "raw_http_server.h"
#include "sim/site_simulator.h"
#include "sim/torznab_sites.h"
#include "ui/torznab_endpoint_dialog.h"
#include "window_fixture.h"

// QStrings in a failure read as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace musha {
namespace {

namespace fs = std::filesystem;
using testing::u8;
using testing::waitFor;

// The simulator's key as a std::string, so it can be concatenated into URLs and expected config
// text and passed to typeInto.
const std::string kSimKey(sim::kTorznabSimKey);



// Looks a child up by its object name and widget type. When none exists, it records a non-fatal
// failure that names the missing object, so a renamed widget is reported by name.
template <typename Widget>
Widget* part(const QDialog& dialog, const char* name) {
    auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Shorthands for the three widget types these tests reach by name.
QLineEdit* field(const QDialog& dialog, const char* name) { return part<QLineEdit>(dialog, name); }
QLabel* label(const QDialog& dialog, const char* name) { return part<QLabel>(dialog, name); }
QPushButton* button(const QDialog& dialog, const char* name) { return part<QPushButton>(dialog, name); }

// Replaces what `edit` holds by `text`, typed key by key as a user types it.
void typeInto(QLineEdit* edit, const std::string& text) {
    // Focus comes first so the key events below reach this field. Select-all plus Delete then
    // clears the old text, so the result is exactly `text`. An empty `text` therefore leaves the
    // field empty, which is how the categories are cleared in the edit test.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    testing::typeText(edit, QString::fromStdString(text));
}

// Clicks 测试 and waits for what it says.
QString testedVerdict(const QDialog& dialog) {
    // The test button is disabled while a test runs, so its being enabled again marks the end. The
    // wait allows 40 seconds; if it times out, the check fails but the label's current text is
    // still returned.
    QTest::mouseClick(button(dialog, "testButton"), Qt::LeftButton);
    QLabel* verdict = label(dialog, "verdictLabel");
    EXPECT_TRUE(waitFor([&] { return button(dialog, "testButton")->isEnabled(); }, std::chrono::seconds(40)));
    return verdict->text();
}

// Every text the dialog shows, tooltips and placeholders included: where a key must never stand.
QString everythingShown(const QDialog& dialog) {
    // Labels give text and tooltip; line edits also give placeholder and tooltip. The dialog title
    // is appended last.
    QString all;
    for (const QLabel* l : dialog.findChildren<QLabel*>()) all += l->text() + l->toolTip() + "\n";
    // The key field is left out only while it masks its text. That way a key the test itself typed
    // into the masked field does not count as shown. Once showKeyBox switches it to Normal echo,
    // its text counts like any other.
    for (const QLineEdit* e : dialog.findChildren<QLineEdit*>())
        if (e->echoMode() == QLineEdit::Normal || e->objectName() != "apiKeyEdit")
            all += e->text() + e->placeholderText() + e->toolTip() + "\n";
    return all + dialog.windowTitle();
}

// While it lives, answers every question a save asks ("未测试，仍然保存？") with the button of `role`, and
// counts them.
class SaveQuestionAnswer {
public:
    // A click that opens the modal question does not return until the box closes. So the answer
    // has to come from a timer that fires inside the box's own event loop, polling every 10 ms.
    explicit SaveQuestionAnswer(QMessageBox::ButtonRole role) : role_(role) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { answer(); });
        poll_.start(10);
    }
    int asked() const { return asked_; }

private:
    // Any other modal widget, or none, is ignored. Clicking the button closes the box, so later
    // ticks find it hidden or gone, and one question counts once.
    void answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->objectName() != "untestedQuestion" || !box->isVisible()) return;
        ++asked_;
        EXPECT_EQ(box->text(), u8("这些设置还没有测试通过。未测试，仍然保存？"));
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == role_) b->click();
    }

    // The role whose buttons get clicked. With RejectRole a question, if asked, refuses the save;
    // with AcceptRole it lets the save go on.
    QMessageBox::ButtonRole role_;
    QTimer poll_;
    int asked_ = 0;
};

// Each test gets its own folder holding a fresh copy of the hand-written config.toml, plus its own
// Torznab simulator. The destructor removes the folder again.
class TorznabEndpointDialogTest : public ::testing::Test {
protected:
    TorznabEndpointDialogTest() {
        fs::create_directories(folder_);
        writeConfig(std::string(testing::kHandWrittenConfig));
    }
    ~TorznabEndpointDialogTest() override { fs::remove_all(folder_); }

    void writeConfig(const std::string& text) const {
        // Binary mode with truncation, so the file holds exactly `text`. The 0644 mode lets the
        // save test see the dialog tighten it to 0600.
        std::ofstream(configPath(), std::ios::binary | std::ios::trunc) << text;
        ::chmod(configPath().c_str(), 0644);
    }
    std::string configPath() const { return folder_ + "/config.toml"; }
    // The ConfigPlace the dialog writes through: this folder's config.toml and its sources folder,
    // with the demo flag passed as given.
    ConfigPlace place(bool demo = false) const {
        return {ConfigLocation{configPath(), true}, folder_ + "/sources", demo};
    }
    // Rereads the file on every call, so after a save it shows what was actually written.
    SiteConfig config() const { return readSiteConfigFile(configPath(), folder_ + "/sources"); }

    // The dialog gets the configuration as the file stands at the moment it opens. It is shown so
    // that visibility and focus checks mean something. Passing an endpoint name opens that
    // existing endpoint for editing.
    std::unique_ptr<TorznabEndpointDialog> open(std::optional<std::string> endpoint = std::nullopt,
                                                bool demo = false) const {
        auto dialog = std::make_unique<TorznabEndpointDialog>(config(), place(demo), std::move(endpoint));
        dialog->show();
        return dialog;
    }

    // A new endpoint's fields: address, key, and the table name "probe".
    static void fill(const QDialog& dialog, const std::string& url, const std::string& key) {
        // Fills the three fields a test or save needs; the table name "probe" leads to the source
        // id torznab-probe.
        typeInto(field(dialog, "urlEdit"), url);
        typeInto(field(dialog, "apiKeyEdit"), key);
        typeInto(field(dialog, "tableNameEdit"), "probe");
    }

    // The process id in the folder name keeps separate runs of this binary from sharing one
    // folder.
    const std::string folder_ = ::testing::TempDir() + "torznab-dialog-" + std::to_string(getpid());
    sim::TorznabSites torznab_;
};

struct VerdictCase {
    const char* name;
    std::string url;
    std::string key;
    sim::TorznabBehaviour behaviour;
    QString verdict;
};

TEST_F(TorznabEndpointDialogTest, ATestSaysInPlainWordsWhatTheEndpointAnswered) {
    // A plain server whose /api answers an HTML page, standing for an address that is a website
    // rather than an endpoint.
    testing::RawHttpServer webPage({{"/api", testing::Reply{.body = "<!DOCTYPE html>\n<html><body>Welcome</body></html>"}}});
    sim::SiteSimulator sites;
    const QString notTorznab = u8("得到的不是 Torznab 回答：请检查地址，应为 Jackett 或 Prowlarr 给出的 Torznab 地址。");
    const QString checkKey = u8("端点不接受这个密钥：请检查 API 密钥。");
    // Each case pairs an address, a key and a simulator behaviour with the exact verdict text
    // expected.
    const std::vector<VerdictCase> cases = {
        {"the right key", torznab_.jackettUrl(), kSimKey, {},
         u8("测试通过：搜索“test”得到 100 条结果，端点每次请求最多给 100 条。")},
        {"an indexer that gives fifty a request", torznab_.prowlarrUrl(2), kSimKey, {},
         u8("测试通过：搜索“test”得到 50 条结果，端点每次请求最多给 50 条。")},
        {"a wrong key, answered with error 100", torznab_.jackettUrl(), "wrong-key", {}, checkKey},
        {"a wrong key, answered with 401", torznab_.prowlarrUrl(1), "wrong-key", {}, checkKey},
        {"nothing listens", "http://127.0.0.1:" + std::to_string(testing::closedPort()) + "/api", kSimKey, {},
         u8("连不上端点：连接被拒绝或断开，请检查地址和端口，以及 Jackett 或 Prowlarr 是否在运行。")},
        {"a placeholder host", "http://torznab.invalid/api", kSimKey, {},
         u8("地址的主机名是占位用的（.invalid），请填写端点真实的地址。")},
        {"a web page", webPage.address("/api"), kSimKey, {}, notTorznab},
        {"a search site", "http://" + sites.addedSiteHost() + "/find", kSimKey, {},
         u8("得到的不是 Torznab 回答（HTTP 404）：请检查地址，应为 Jackett 或 Prowlarr 给出的 Torznab 地址。")},
        {"too many requests", torznab_.prowlarrUrl(1), kSimKey, {.rateLimited = true},
         u8("端点限制了请求次数（HTTP 429）：请约 60 秒后再试。")},
    };
    // The behaviour is set on every pass, so the default {} resets the rate limit that only the
    // last case turns on. Each case also gets a fresh dialog.
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.name);
        torznab_.setBehaviour(c.behaviour);
        const auto dialog = open();
        fill(*dialog, c.url, c.key);
        EXPECT_EQ(testedVerdict(*dialog), c.verdict);
        // Neither the verdict nor its tooltip nor any other shown text may contain the key. This
        // holds for the wrong keys as well as the right one.
        EXPECT_FALSE(everythingShown(*dialog).contains(QString::fromStdString(c.key)));
        // The tooltip tells the request as sent, its key written "…".
        EXPECT_TRUE(label(*dialog, "verdictLabel")->toolTip().startsWith("GET ")) << label(*dialog, "verdictLabel")->toolTip().toStdString();
    }
}

// `after` is `before` with `table` put in, and a blank line before it at most.
void expectOnlyTableAdded(const std::string& before, const std::string& after, const std::string& table) {
    // Example: before "a\n", table "[t]\n", after "a\n\n[t]\n". The table is found at 3 and the
    // two bytes before it are "\n\n", so start becomes 2 and length 5. Erasing those leaves "a\n",
    // which equals before.
    std::size_t start = after.find(table);
    ASSERT_NE(start, std::string::npos) << after;
    std::size_t length = table.size();
    // The start > 1 test keeps start - 2 inside the string.
    if (start > 1 && after.compare(start - 2, 2, "\n\n") == 0) --start, ++length;
    std::string rest = after;
    rest.erase(start, length);
    EXPECT_EQ(rest, before);
}

TEST_F(TorznabEndpointDialogTest, ATestedEndpointIsSavedIntoTheFileThatKeepsEveryOtherByte) {
    const auto dialog = open();
    // Counts configurationWritten signals, which tell whether a save reached the file.
    QSignalSpy written(dialog.get(), &TorznabEndpointDialog::configurationWritten);
    typeInto(field(*dialog, "urlEdit"), torznab_.jackettUrl());
    typeInto(field(*dialog, "apiKeyEdit"), kSimKey);
    // The table name follows the display name.
    typeInto(field(*dialog, "displayNameEdit"), "Sim Jackett 2");
    // The table name is derived from the display name as typed: "Sim Jackett 2" becomes
    // "sim-jackett-2".
    EXPECT_EQ(field(*dialog, "tableNameEdit")->text(), "sim-jackett-2");
    EXPECT_EQ(label(*dialog, "sourceIdLabel")->text(), u8("来源 id：torznab-sim-jackett-2"));
    // A fullwidth comma and a bare space both separate categories. The request carries them as
    // 2000%2C5000%2C7000, and the file stores them as [2000, 5000, 7000].
    typeInto(field(*dialog, "categoriesEdit"), "2000，5000 7000");
    EXPECT_TRUE(testedVerdict(*dialog).startsWith(u8("测试通过")));
    // The simulator records each request target with the key replaced by {key}, so the whole query
    // can be compared.
    EXPECT_EQ(torznab_.targets(sim::TorznabSites::Jackett).back(),
              "/api/v2.0/indexers/all/results/torznab/api?t=search&q=test&cat=2000%2C5000%2C7000&limit=100&offset=0&apikey={key}");

    // Enter saves once the fields as they stand have passed a test: no question asked.
    const SaveQuestionAnswer answer(QMessageBox::RejectRole);
    // Return in a field presses the dialog's default action, which here saves.
    QTest::keyClick(field(*dialog, "categoriesEdit"), Qt::Key_Return);
    EXPECT_EQ(answer.asked(), 0);
    EXPECT_EQ(written.count(), 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    const std::string after = testing::wholeFile(configPath());
    const std::string table = "[torznab.sim-jackett-2]\nurl = \"" + torznab_.jackettUrl() + "\"\napikey = \"" + kSimKey +
                              "\"\nname = \"Sim Jackett 2\"\ncategories = [2000, 5000, 7000]\n";
    EXPECT_NE(after.find(table), std::string::npos) << after;
    expectOnlyTableAdded(std::string(testing::kHandWrittenConfig), after, table);
    // Written as 0644 by the fixture, the file is 0600 after the save, since it now holds a key.
    EXPECT_EQ(testing::permissionsOf(configPath()), 0600u);
    EXPECT_EQ(config().source("torznab-sim-jackett-2").secret, kSimKey);
}

TEST_F(TorznabEndpointDialogTest, SavingUntestedFieldsAsksFirst) {
    const auto dialog = open();
    QSignalSpy written(dialog.get(), &TorznabEndpointDialog::configurationWritten);
    fill(*dialog, torznab_.jackettUrl(), kSimKey);
    {
        // Inside this scope the answerer refuses. Destroying it at the closing brace stops its
        // timer before the accepting answerer starts.
        const SaveQuestionAnswer no(QMessageBox::RejectRole);
        QTest::mouseClick(button(*dialog, "saveButton"), Qt::LeftButton);
        EXPECT_EQ(no.asked(), 1);
    }
    EXPECT_EQ(written.count(), 0);
    // A refused save leaves the file byte for byte as it was.
    EXPECT_EQ(testing::wholeFile(configPath()), testing::kHandWrittenConfig);
    EXPECT_TRUE(dialog->isVisible());

    const SaveQuestionAnswer yes(QMessageBox::AcceptRole);
    QTest::mouseClick(button(*dialog, "saveButton"), Qt::LeftButton);
    EXPECT_EQ(yes.asked(), 1);
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(config().source("torznab-probe").secret, kSimKey);
}

TEST_F(TorznabEndpointDialogTest, AnEditKeepsTheSavedKeyAndNeverShowsIt) {
    std::string text(testing::kHandWrittenConfig);
    // Points the hand-written jackett entry at the simulator and gives it the simulator's key. A
    // test with the saved key can then pass.
    const std::string oldUrl = "http://127.0.0.1:9117/api/v2.0/indexers/all/results/torznab/api";
    text.replace(text.find(oldUrl), oldUrl.size(), torznab_.jackettUrl());
    text.replace(text.find("abc123"), 6, kSimKey);
    writeConfig(text);

    const auto dialog = open("jackett");
    QSignalSpy written(dialog.get(), &TorznabEndpointDialog::configurationWritten);
    QLineEdit* key = field(*dialog, "apiKeyEdit");
    // An existing key is never loaded into the field. The placeholder says a key is saved and that
    // an empty field keeps it.
    EXPECT_EQ(key->text(), "");
    EXPECT_EQ(key->placeholderText(), u8("（已保存，留空则不变）"));
    EXPECT_EQ(field(*dialog, "urlEdit")->text().toStdString(), torznab_.jackettUrl());
    EXPECT_EQ(field(*dialog, "displayNameEdit")->text(), "Jackett");
    EXPECT_EQ(field(*dialog, "categoriesEdit")->text(), "2000, 5000");
    // An existing endpoint's table name cannot change.
    EXPECT_TRUE(field(*dialog, "tableNameEdit")->isReadOnly());
    // Revealing the field still shows nothing, because it holds no key.
    part<QCheckBox>(*dialog, "showKeyBox")->click();
    EXPECT_EQ(key->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(key->text(), "");
    EXPECT_FALSE(everythingShown(*dialog).contains(QString::fromStdString(kSimKey)));

    // The empty field tests with the saved key, and saving leaves its line alone.
    EXPECT_TRUE(testedVerdict(*dialog).startsWith(u8("测试通过")));
    // The test request used the saved categories, encoded as 2000%2C5000.
    EXPECT_NE(torznab_.targets(sim::TorznabSites::Jackett).back().find("&cat=2000%2C5000&"), std::string::npos);
    EXPECT_FALSE(everythingShown(*dialog).contains(QString::fromStdString(kSimKey)));
    // typeText appends, so the name becomes "Jackett 模拟". typeInto with "" then empties the
    // categories.
    testing::typeText(field(*dialog, "displayNameEdit"), u8(" 模拟"));
    typeInto(field(*dialog, "categoriesEdit"), "");
    const SaveQuestionAnswer yes(QMessageBox::AcceptRole);
    QTest::mouseClick(button(*dialog, "saveButton"), Qt::LeftButton);
    // The test passed with the earlier fields, so the changed fields count as untested and the
    // question comes.
    EXPECT_EQ(yes.asked(), 1);  // the fields changed since the test
    EXPECT_EQ(written.count(), 1);
    std::string expected = text;
    // Only two edits are expected: the name line changes, and the categories line, trailing
    // comment included, goes away. The apikey line stays untouched.
    expected.replace(expected.find("name = \"Jackett\""), 16, "name = \"Jackett 模拟\"");
    const std::string categories = "categories = [2000, 5000]   # films, TV\n";
    expected.erase(expected.find(categories), categories.size());
    EXPECT_EQ(testing::wholeFile(configPath()), expected);
    EXPECT_EQ(config().source("torznab-jackett").secret, kSimKey);
}

// One wrong field: which edit to type into, what to type, and the problem label with its text.
struct FieldCase {
    const char* name;
    const char* field;   // the field typed into
    std::string typed;
    const char* problem; // the label that shows the problem
    QString says;
};

TEST_F(TorznabEndpointDialogTest, EachFieldIsCheckedAsTheReaderChecksItAndNothingIsSavedWhileOneIsWrong) {
    const std::vector<FieldCase> cases = {
        {"another scheme", "urlEdit", "ftp://127.0.0.1/api", "urlProblem", u8("地址应为 http(s)://主机[:端口]/路径，不带 ? 和 #")},
        {"a query in the address", "urlEdit", "http://127.0.0.1/api?t=caps", "urlProblem",
         u8("地址应为 http(s)://主机[:端口]/路径，不带 ? 和 #")},
        {"a blank in the key", "apiKeyEdit", "ab cd", "apiKeyProblem", u8("API 密钥应为 1 到 256 个字符，不含空格和控制字符")},
        {"a capital in the table name", "tableNameEdit", "Probe", "tableNameProblem", u8("表名只能用小写字母、数字、_ 和 -")},
        {"a table name taken", "tableNameEdit", "jackett", "tableNameProblem", u8("已有来源 torznab-jackett，请换一个表名")},
        {"a word among the categories", "categoriesEdit", "2000, films", "categoriesProblem",
         u8("分类应为用逗号隔开的数字，如 2000, 5000")},
        {"a category past the reader's bound", "categoriesEdit", "100000000", "categoriesProblem",
         u8("分类最多 64 个，每个在 0 到 99999999 之间")},
        {"a built-in site's name", "displayNameEdit", "乐搜", "displayNameProblem", u8("来源 lesou 已用这个名字，请换一个显示名")},
        {"the name of the endpoint beside it", "displayNameEdit", "Jackett", "displayNameProblem",
         u8("来源 torznab-jackett 已用这个名字，请换一个显示名")},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dialog = open();
        // Valid fields first, then one of them overwritten, so each case has exactly one problem.
        fill(*dialog, torznab_.jackettUrl(), kSimKey);
        typeInto(field(*dialog, c.field), c.typed);
        QLabel* problem = label(*dialog, c.problem);
        EXPECT_TRUE(problem->isVisible());
        EXPECT_EQ(problem->text(), c.says);
        // An accepting answerer would let an untested save through. A count of 0 with the dialog
        // still open shows the save stopped at the field check, before any question.
        const SaveQuestionAnswer yes(QMessageBox::AcceptRole);
        QTest::mouseClick(button(*dialog, "saveButton"), Qt::LeftButton);
        EXPECT_EQ(yes.asked(), 0);
        // A refused save moves focus to the field at fault.
        EXPECT_EQ(dialog->focusWidget(), field(*dialog, c.field));
        EXPECT_TRUE(dialog->isVisible());
    }
    // No case wrote anything.
    EXPECT_EQ(testing::wholeFile(configPath()), testing::kHandWrittenConfig);

    // Empty fields are named once a test is asked for, not before.
    const auto dialog = open();
    EXPECT_FALSE(label(*dialog, "urlProblem")->isVisible());
    QTest::mouseClick(button(*dialog, "testButton"), Qt::LeftButton);
    EXPECT_EQ(label(*dialog, "urlProblem")->text(), u8("请填写端点地址"));
    EXPECT_EQ(label(*dialog, "apiKeyProblem")->text(), u8("请填写 API 密钥"));
    EXPECT_EQ(dialog->focusWidget(), field(*dialog, "urlEdit"));
    // A test with empty fields sends no request at all.
    EXPECT_TRUE(torznab_.targets(sim::TorznabSites::Jackett).empty());
}

// Another program (or another dialog) added the same table meanwhile: the window hands the dialog the
// configuration as it now stands.
TEST_F(TorznabEndpointDialogTest, ANewerConfigurationIsWhatTheFieldsAreCheckedAgainst) {
    const auto dialog = open();
    fill(*dialog, torznab_.jackettUrl(), kSimKey);
    EXPECT_FALSE(label(*dialog, "tableNameProblem")->isVisible());
    // Another writer adds a [torznab.probe] table, the same name fill() typed.
    writeConfig(std::string(testing::kHandWrittenConfig) + "\n[torznab.probe]\nurl = \"http://127.0.0.1:1/api\"\napikey = \"k\"\n");
    // Handing over the newer configuration re-checks the fields with no typing: "probe" is now
    // taken.
    dialog->setConfiguration(config());
    EXPECT_TRUE(label(*dialog, "tableNameProblem")->isVisible());
    EXPECT_EQ(label(*dialog, "tableNameProblem")->text(), u8("已有来源 torznab-probe，请换一个表名"));
}

TEST_F(TorznabEndpointDialogTest, AWriteTheFileRefusesIsShownAndTheDialogStaysOpen) {
    // A table header left without its closing bracket, so the file can no longer be read.
    const std::string broken = "[sites\nlesou = \"l.example\"\n";
    const auto dialog = open();
    // The broken text is written after the dialog opened. The dialog's own copy of the
    // configuration is still whole, so the test still passes and the save is what meets the broken
    // file.
    writeConfig(broken);  // changed by hand after the dialog opened
    fill(*dialog, torznab_.jackettUrl(), kSimKey);
    EXPECT_TRUE(testedVerdict(*dialog).startsWith(u8("测试通过")));
    QTest::mouseClick(button(*dialog, "saveButton"), Qt::LeftButton);
    QLabel* problem = label(*dialog, "saveProblem");
    EXPECT_TRUE(problem->isVisible());
    EXPECT_TRUE(problem->text().startsWith(u8("没有保存：") + QString::fromStdString(configPath()) + ":1: "))
        << problem->text().toStdString();
    EXPECT_TRUE(dialog->isVisible());
    // A failed save leaves the broken file as it was.
    EXPECT_EQ(testing::wholeFile(configPath()), broken);
}

TEST_F(TorznabEndpointDialogTest, ATestIsStoppedByItsStopButtonAndByClosingTheDialog) {
    // An endpoint that keeps every request waiting for a minute (until the server stops).
    const testing::RawHttpServer slow({{"/api", testing::Reply{.delay = std::chrono::seconds(60)}}});
    const auto dialog = open();
    fill(*dialog, slow.address("/api"), kSimKey);
    QTest::mouseClick(button(*dialog, "testButton"), Qt::LeftButton);
    // While a test runs, Test and Save are disabled and Stop is enabled. Stopping reverses this.
    EXPECT_TRUE(label(*dialog, "verdictLabel")->text().startsWith(u8("正在测试")));
    EXPECT_FALSE(button(*dialog, "testButton")->isEnabled());
    EXPECT_FALSE(button(*dialog, "saveButton")->isEnabled());
    QTest::mouseClick(button(*dialog, "stopButton"), Qt::LeftButton);
    EXPECT_EQ(label(*dialog, "verdictLabel")->text(), u8("测试已停止。"));
    EXPECT_TRUE(button(*dialog, "testButton")->isEnabled());
    EXPECT_FALSE(button(*dialog, "stopButton")->isEnabled());

    // A second test, then Escape: the dialog closes and its test ends with it.
    QTest::mouseClick(button(*dialog, "testButton"), Qt::LeftButton);
    EXPECT_TRUE(button(*dialog, "stopButton")->isEnabled());
    // Escape from inside a field still closes the dialog, with the Rejected result, while a test
    // is under way.
    QTest::keyClick(field(*dialog, "urlEdit"), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// Every field is reached from its label's mnemonic (Alt and the letter), every button by its own.
TEST_F(TorznabEndpointDialogTest, EveryFieldAndButtonHasAMnemonic) {
    const auto dialog = open();
    std::set<const QWidget*> labelled;
    // Collects every widget that is the buddy of a label with a mnemonic ("&").
    for (const QLabel* l : dialog->findChildren<QLabel*>())
        if (l->buddy() != nullptr && l->text().contains('&')) labelled.insert(l->buddy());
    for (const QLineEdit* e : dialog->findChildren<QLineEdit*>()) EXPECT_TRUE(labelled.count(e)) << e->objectName().toStdString();
    for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        // The close button needs no letter of its own, since Escape closes.
        if (b->objectName() == "closeButton") continue;  // Escape closes
        EXPECT_TRUE(b->text().contains('&')) << b->objectName().toStdString();
    }

    // Mnemonics act in the active window.
    dialog->activateWindow();
    // Alt shortcuts reach only the active window, so without this wait the key presses could go
    // nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // Alt+T and Alt+K land on the table name and key fields, from their labels' mnemonics.
    QTest::keyClick(dialog.get(), Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(dialog->focusWidget(), field(*dialog, "tableNameEdit"));
    QTest::keyClick(dialog.get(), Qt::Key_K, Qt::AltModifier);
    EXPECT_EQ(dialog->focusWidget(), field(*dialog, "apiKeyEdit"));
}

TEST_F(TorznabEndpointDialogTest, InDemoModeItTestsButSavesNothing) {
    const auto dialog = open(std::nullopt, true);
    QSignalSpy written(dialog.get(), &TorznabEndpointDialog::configurationWritten);
    EXPECT_TRUE(label(*dialog, "notSavedLine")->isVisible());
    EXPECT_EQ(label(*dialog, "notSavedLine")->text(), u8("演示模式：这里的更改不会保存，只能测试。"));
    // In demo mode Save is disabled from the start.
    EXPECT_FALSE(button(*dialog, "saveButton")->isEnabled());
    fill(*dialog, torznab_.jackettUrl(), kSimKey);
    EXPECT_TRUE(testedVerdict(*dialog).startsWith(u8("测试通过")));
    // Enter tests again rather than saving.
    QTest::keyClick(field(*dialog, "urlEdit"), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    // Waits for that second test to finish before checking that nothing was written.
    EXPECT_TRUE(waitFor([&] { return button(*dialog, "testButton")->isEnabled(); }, std::chrono::seconds(40)));
    EXPECT_EQ(written.count(), 0);
    EXPECT_EQ(testing::wholeFile(configPath()), testing::kHandWrittenConfig);
}

}  // namespace
}  // namespace musha
