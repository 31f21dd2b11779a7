// SPDX-License-Identifier: GPL-3.0-or-later
// The settings page on a hand-written config.toml full of comments: every switch and field writes its key
// and nothing else (the file stays byte for byte outside that key, and reads back with the new value); a
// value the reader would refuse writes nothing and says why; a write that fails says its problem and the
// controls show what the file says; under --demo nothing is written; 清除历史 and the column switches reach
// what the window injects; every control is reached by the keyboard.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "config/config_file.h"
#include "ui/result_list.h"
#include "ui/settings_page.h"
#include "window_fixture.h"

namespace musha {
namespace {

namespace fs = std::filesystem;

// As a user writes it: comments above, beside and between keys, a tab-indented key without blanks, a
// commented-out key of the same name, blank lines; global_enter_hotkey is not there at all.
constexpr const char* kHandWritten = R"(# musha — my own settings, written by hand.
# Blank lines and comments stay as they are.

[sites]
lesou = "127.0.0.1:8081"   # the box at home

# Application switches
[app]
preview_images = false   # pictures cost bandwidth
	history=true
# back_off = true   (not yet)
back_off = false
check_in = true # say hello
proxy = "127.0.0.1:3128"  # the office proxy
announcement_url = "http://announce.test/v.txt"

# turned off for now
[sources]
disabled = ["cili"]  # too slow
)";

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// `text` with its one `before` replaced by `after`.
std::string replacedOnce(std::string text, const std::string& before, const std::string& after) {
    const auto at = text.find(before);
    EXPECT_NE(at, std::string::npos) << before;
    EXPECT_EQ(text.find(before, at + 1), std::string::npos) << before;
    if (at != std::string::npos) text.replace(at, before.size(), after);
    return text;
}

// The window tests' wait, which keeps the event loop turning, within this program's bound.
bool waitFor(const std::function<bool()>& done) { return testing::waitFor(done, std::chrono::seconds(10)); }

template <typename Widget>
Widget* control(const QWidget& page, const char* name) {
    auto* found = page.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QString message(const QWidget& page) { return control<QLabel>(page, "settingsMessage")->text(); }

// A click on a check box's caption (a box may be wider than its caption, and only the caption takes a click).
void clickBox(const QWidget& page, const char* name) {
    auto* box = control<QCheckBox>(page, name);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Replaces the text of field `name` and ends the editing with Return, as a user does.
void typeAndReturn(const QWidget& page, const char* name, const QString& text) {
    auto* field = control<QLineEdit>(page, name);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Return);
}

// The list's swarm columns as a window would hold them, with every call the page makes.
struct FakeColumns {
    std::array<bool, kResultColumnCount> shown{};
    std::vector<std::pair<int, bool>> calls;

    SwarmColumnSwitches switches() {
        return {[this](int column) { return shown.at(column); },
                [this](int column, bool on) {
                    calls.emplace_back(column, on);
                    shown.at(column) = on;
                }};
    }
};

class SettingsPageTest : public ::testing::Test {
protected:
    SettingsPageTest() { writeText(file_, kHandWritten); }

    ConfigPlace place(bool demo = false) const {
        return {ConfigLocation{file_.string(), true}, (fs::path(dir_.path().toStdString()) / "sources").string(), demo};
    }

    // A page over the file as it reads now, shown and active so that keys and mnemonics reach it.
    std::unique_ptr<SettingsPage> openPage(ConfigPlace where) {
        return openPage(readSiteConfigFile(file_.string()), std::move(where));
    }
    std::unique_ptr<SettingsPage> openPage(const SiteConfig& config, ConfigPlace where) {
        auto page = std::make_unique<SettingsPage>(config, std::move(where));
        page->setHistoryClearer([this] { ++historyCleared_; });
        page->setColumnSwitches(columns_.switches());
        page->resize(640, 720);
        page->show();
        page->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
        return page;
    }

    QTemporaryDir dir_;
    fs::path file_ = fs::path(dir_.path().toStdString()) / "config.toml";
    fs::path backup_ = fs::path(file_.string() + ".bak");
    int historyCleared_ = 0;
    FakeColumns columns_;
};

TEST_F(SettingsPageTest, EachControlWritesItsKeyAndNothingElse) {
    struct Case {
        const char* what;
        std::function<void(QWidget&)> act;
        std::string before;  // the bytes of the file the control changes ...
        std::string after;   // ... and what it writes there
        std::function<bool(const SiteConfig&)> readBack;
    };
    const std::vector<Case> cases = {
        {"预览时加载图片 by its mnemonic",
         [](QWidget& page) { QTest::keyClick(&page, Qt::Key_I, Qt::AltModifier); },
         "preview_images = false", "preview_images = true", [](const SiteConfig& c) { return c.previewImages; }},
        {"保存搜索历史 by a click",
         [](QWidget& page) { clickBox(page, "keepHistory"); },
         "\thistory=true", "\thistory=false", [](const SiteConfig& c) { return !c.keepHistory; }},
        {"自动暂停失败的来源 by Space",
         [](QWidget& page) {
             auto* box = control<QCheckBox>(page, "backOff");
             box->setFocus();
             QTest::keyClick(box, Qt::Key_Space);
         },
         "\nback_off = false", "\nback_off = true", [](const SiteConfig& c) { return c.backOff; }},
        {"启动时签到 by a click",
         [](QWidget& page) { clickBox(page, "checkIn"); },
         "check_in = true #", "check_in = false #", [](const SiteConfig& c) { return !c.checkIn; }},
        {"全局回车键, a key the file does not have: it goes after [app]'s last key",
         [](QWidget& page) { clickBox(page, "globalEnterHotkey"); },
         "announcement_url = \"http://announce.test/v.txt\"\n",
         "announcement_url = \"http://announce.test/v.txt\"\nglobal_enter_hotkey = true\n",
         [](const SiteConfig& c) { return c.globalEnterHotkey; }},
        {"代理 typed and Return", [](QWidget& page) { typeAndReturn(page, "proxy", "proxy.test:8080"); },
         "proxy = \"127.0.0.1:3128\"", "proxy = \"proxy.test:8080\"",
         [](const SiteConfig& c) { return c.proxy == "proxy.test:8080"; }},
        {"代理 set by 应用, blanks around it dropped",
         [](QWidget& page) {
             control<QLineEdit>(page, "proxy")->setText(" 10.0.0.2:8118 ");
             QTest::mouseClick(control<QPushButton>(page, "proxyApply"), Qt::LeftButton);
         },
         "proxy = \"127.0.0.1:3128\"", "proxy = \"10.0.0.2:8118\"",
         [](const SiteConfig& c) { return c.proxy == "10.0.0.2:8118"; }},
        {"代理 emptied: direct, the key taken out", [](QWidget& page) { typeAndReturn(page, "proxy", ""); },
         "proxy = \"127.0.0.1:3128\"  # the office proxy\n", "", [](const SiteConfig& c) { return c.proxy.empty(); }},
        {"新版本公告地址 written when focus leaves it",
         [](QWidget& page) {
             auto* field = control<QLineEdit>(page, "announcementUrl");
             field->setFocus();
             field->setText("https://announce.test/next.txt");
             QTest::keyClick(field, Qt::Key_Tab);
         },
         "\"http://announce.test/v.txt\"", "\"https://announce.test/next.txt\"",
         [](const SiteConfig& c) { return c.announcementUrl == "https://announce.test/next.txt"; }},
        {"新版本公告地址 emptied: no check at start", [](QWidget& page) { typeAndReturn(page, "announcementUrl", ""); },
         "announcement_url = \"http://announce.test/v.txt\"\n", "",
         [](const SiteConfig& c) { return c.announcementUrl.empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(file_, kHandWritten);
        fs::remove(backup_);
        const auto page = openPage(place());
        QSignalSpy written(page.get(), &SettingsPage::configurationWritten);
        c.act(*page);
        ASSERT_TRUE(waitFor([&] { return written.count() > 0; }));
        EXPECT_EQ(readText(file_), replacedOnce(kHandWritten, c.before, c.after));
        EXPECT_EQ(readText(backup_), kHandWritten);
        EXPECT_TRUE(c.readBack(readSiteConfigFile(file_.string())));
        EXPECT_EQ(message(*page), QString::fromUtf8("已保存。"));
        // Focus leaving a field afterwards, or the same value again, writes nothing more.
        page->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(written.count(), 1);
    }
}

// A new user has no config.toml yet: the first change makes it, holding that key alone.
TEST_F(SettingsPageTest, TheFirstChangeMakesTheFile) {
    fs::remove(file_);
    const auto page = openPage(defaultSiteConfig(), place());
    QSignalSpy written(page.get(), &SettingsPage::configurationWritten);
    clickBox(*page, "previewImages");
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(readText(file_), "[app]\npreview_images = true\n");
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(backup_));  // there was nothing to keep
}

TEST_F(SettingsPageTest, AValueTheReaderWouldRefuseIsRefusedWithAMessageAndWritesNothing) {
    struct Case {
        const char* field;
        const char* typed;
        const char* said;  // the message's start
        const char* shownAfter;
    };
    const std::vector<Case> cases = {
        {"proxy", "a b:80", "代理“a b:80”不是 主机:端口", "127.0.0.1:3128"},
        {"proxy", "http://proxy.test:8080", "代理“http://proxy.test:8080”不是 主机:端口", "127.0.0.1:3128"},
        {"proxy", "proxy.test:99999", "代理“proxy.test:99999”不是 主机:端口", "127.0.0.1:3128"},
        // A password written before the host is not repeated in the message.
        {"proxy", "me:hunter2@proxy.test:3128", "代理“me:…@proxy.test:3128”不是 主机:端口", "127.0.0.1:3128"},
        {"announcementUrl", "ftp://announce.test/v.txt", "公告地址“ftp://announce.test/v.txt”不是 http:// 或 https:// 地址",
         "http://announce.test/v.txt"},
        {"announcementUrl", "announce.test/v.txt", "公告地址“announce.test/v.txt”不是 http:// 或 https:// 地址",
         "http://announce.test/v.txt"},
    };
    const auto page = openPage(place());
    QSignalSpy written(page.get(), &SettingsPage::configurationWritten);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeAndReturn(*page, c.field, QString::fromUtf8(c.typed));
        EXPECT_TRUE(message(*page).startsWith(QString::fromUtf8(c.said))) << message(*page).toStdString();
        EXPECT_TRUE(message(*page).endsWith(QString::fromUtf8("没有保存。")));
        EXPECT_FALSE(message(*page).contains("hunter2"));
        EXPECT_EQ(control<QLineEdit>(*page, c.field)->text(), QString::fromUtf8(c.shownAfter));
    }
    EXPECT_EQ(written.count(), 0);
    EXPECT_EQ(readText(file_), kHandWritten);
    EXPECT_FALSE(fs::exists(backup_));
}

// The write fails after another program changed the file (the backup cannot be made): the problem is
// said, and every control shows the file as it now reads; a file that no longer reads leaves the controls
// at the configuration last given.
TEST_F(SettingsPageTest, AFailedWriteSaysItsProblemAndTheControlsShowTheFile) {
    const auto page = openPage(place());
    QSignalSpy written(page.get(), &SettingsPage::configurationWritten);
    auto* history = control<QCheckBox>(*page, "keepHistory");
    auto* preview = control<QCheckBox>(*page, "previewImages");

    const std::string changedElsewhere = replacedOnce(kHandWritten, "preview_images = false", "preview_images = true");
    writeText(file_, changedElsewhere);
    fs::create_directories(backup_ / "in-the-way");
    clickBox(*page, "keepHistory");
    EXPECT_TRUE(message(*page).startsWith(QString::fromUtf8("没有保存：") + QString::fromStdString(backup_.string())))
        << message(*page).toStdString();
    EXPECT_TRUE(history->isChecked());  // the file still says history = true
    EXPECT_TRUE(preview->isChecked());  // as the other program wrote
    EXPECT_EQ(readText(file_), changedElsewhere);
    fs::remove_all(backup_);

    const std::string broken = changedElsewhere + "[app\n";
    writeText(file_, broken);
    clickBox(*page, "backOff");
    EXPECT_TRUE(message(*page).startsWith(QString::fromUtf8("没有保存：") + QString::fromStdString(file_.string() + ":")))
        << message(*page).toStdString();
    EXPECT_FALSE(control<QCheckBox>(*page, "backOff")->isChecked());
    EXPECT_TRUE(preview->isChecked());  // as last read
    EXPECT_EQ(readText(file_), broken);
    EXPECT_EQ(written.count(), 0);
}

TEST_F(SettingsPageTest, WithoutAPlaceToWriteNothingIsSavedButTheWindowsStateStillChanges) {
    const std::vector<std::pair<ConfigPlace, const char*>> places = {
        {place(true), "演示模式：这里的更改不会保存。"},
        {ConfigPlace{}, "找不到配置文件的位置（未设置 HOME）：这里的更改不会保存。"},
    };
    for (const auto& [where, line] : places) {
        SCOPED_TRACE(line);
        const auto page = openPage(where);
        QSignalSpy written(page.get(), &SettingsPage::configurationWritten);
        EXPECT_EQ(control<QLabel>(*page, "settingsPlace")->text(), QString::fromUtf8(line));
        for (const char* name : {"proxy", "proxyApply", "previewImages", "keepHistory", "backOff", "announcementUrl",
                                 "announcementApply", "checkIn", "globalEnterHotkey"})
            EXPECT_FALSE(control<QWidget>(*page, name)->isEnabled()) << name;
        QTest::keyClick(page.get(), Qt::Key_I, Qt::AltModifier);
        clickBox(*page, "checkIn");
        // It still shows what the programs read.
        EXPECT_EQ(control<QLineEdit>(*page, "proxy")->text(), "127.0.0.1:3128");

        QTest::mouseClick(control<QPushButton>(*page, "clearHistory"), Qt::LeftButton);
        clickBox(*page, "seedersColumn");
        EXPECT_TRUE(columns_.shown[kSeedersColumn]);
        columns_.shown = {};
        QApplication::processEvents();
        EXPECT_EQ(written.count(), 0);
    }
    EXPECT_EQ(historyCleared_, 2);
    EXPECT_EQ(readText(file_), kHandWritten);
    EXPECT_FALSE(fs::exists(backup_));
}

TEST_F(SettingsPageTest, ClearHistoryAndTheColumnSwitchesReachWhatTheWindowInjects) {
    columns_.shown[kDateColumn] = true;
    const auto page = openPage(place());
    const std::array<std::pair<const char*, int>, 4> boxes = {{{"seedersColumn", kSeedersColumn},
                                                              {"leechersColumn", kLeechersColumn},
                                                              {"dateColumn", kDateColumn},
                                                              {"siteColumn", kSiteColumn}}};
    for (const auto& [name, column] : boxes) {
        SCOPED_TRACE(name);
        auto* box = control<QCheckBox>(*page, name);
        const bool was = columns_.shown[column];
        EXPECT_EQ(box->isChecked(), was);
        columns_.calls.clear();
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(columns_.calls, (std::vector<std::pair<int, bool>>{{column, !was}}));
        EXPECT_EQ(box->isChecked(), !was);
    }
    // The list header's menu changed them: the page follows when told.
    columns_.shown = {};
    page->showColumns();
    for (const auto& [name, column] : boxes) EXPECT_FALSE(control<QCheckBox>(*page, name)->isChecked()) << name;

    QTest::mouseClick(control<QPushButton>(*page, "clearHistory"), Qt::LeftButton);
    EXPECT_EQ(historyCleared_, 1);
    EXPECT_EQ(message(*page), QString::fromUtf8("搜索历史已清除。"));
    EXPECT_EQ(readText(file_), kHandWritten);

    // Nothing injected: the buttons that would call nothing are disabled.
    SettingsPage bare(readSiteConfigFile(file_.string()), place());
    EXPECT_FALSE(control<QPushButton>(bare, "clearHistory")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(bare, "seedersColumn")->isEnabled());
}

TEST_F(SettingsPageTest, ANewConfigurationIsShownWithoutWriting) {
    const auto page = openPage(place());
    QSignalSpy written(page.get(), &SettingsPage::configurationWritten);
    SiteConfig now = readSiteConfigFile(file_.string());
    now.proxy = "proxy.test:1";
    now.previewImages = true;
    now.announcementUrl.clear();
    page->setConfiguration(now);
    EXPECT_EQ(control<QLineEdit>(*page, "proxy")->text(), "proxy.test:1");
    EXPECT_TRUE(control<QCheckBox>(*page, "previewImages")->isChecked());
    EXPECT_TRUE(control<QLineEdit>(*page, "announcementUrl")->text().isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(written.count(), 0);
    EXPECT_EQ(readText(file_), kHandWritten);
}

// The dialog closed with a field still being edited: the page loses the focus and writes the field. A page
// destroyed while a field holds the focus writes nothing, and answers nothing after its members are gone.
TEST_F(SettingsPageTest, AFieldStillBeingEditedIsWrittenWhenThePageClosesAndNotWhenItIsDestroyed) {
    auto page = openPage(place());
    auto* proxy = control<QLineEdit>(*page, "proxy");
    proxy->setFocus();
    proxy->selectAll();
    QTest::keyClicks(proxy, "proxy.test:8080");
    page->close();
    EXPECT_EQ(readSiteConfigFile(file_.string()).proxy, "proxy.test:8080");

    const std::string closed = readText(file_);
    page = openPage(place());
    proxy = control<QLineEdit>(*page, "proxy");
    proxy->setFocus();
    proxy->selectAll();
    QTest::keyClicks(proxy, "proxy.test:9090");
    page.reset();
    EXPECT_EQ(readText(file_), closed);
}

// Tab visits every control, and each one but the two 应用 buttons has a mnemonic: a field's label and a
// check box's mnemonic focus it, 清除历史's presses it.
TEST_F(SettingsPageTest, EveryControlIsReachedByTheKeyboard) {
    const auto writable = openPage(place());
    const std::vector<const char*> controls = {"proxy", "proxyApply", "previewImages", "keepHistory", "clearHistory",
                                               "backOff", "announcementUrl", "announcementApply", "checkIn",
                                               "globalEnterHotkey", "seedersColumn", "leechersColumn", "dateColumn",
                                               "siteColumn"};
    control<QWidget>(*writable, "proxy")->setFocus();
    std::set<QString> visited;
    for (std::size_t step = 0; step < 2 * controls.size(); ++step) {
        if (QWidget* focused = QApplication::focusWidget()) visited.insert(focused->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (const char* name : controls)
        EXPECT_TRUE(visited.count(QString::fromLatin1(name))) << name << " is not in the Tab order";

    const std::vector<std::pair<Qt::Key, const char*>> mnemonics = {
        {Qt::Key_P, "proxy"},          {Qt::Key_I, "previewImages"}, {Qt::Key_H, "keepHistory"},
        {Qt::Key_B, "backOff"},       {Qt::Key_U, "announcementUrl"},
        {Qt::Key_K, "checkIn"},        {Qt::Key_G, "globalEnterHotkey"}, {Qt::Key_S, "seedersColumn"},
        {Qt::Key_L, "leechersColumn"}, {Qt::Key_D, "dateColumn"},    {Qt::Key_T, "siteColumn"},
    };
    for (const auto& [key, name] : mnemonics) {
        SCOPED_TRACE(name);
        QTest::keyClick(writable.get(), key, Qt::AltModifier);
        QWidget* target = control<QWidget>(*writable, name);
        EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == target; }));
    }
    // A push button's mnemonic presses it.
    QTest::keyClick(writable.get(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(waitFor([&] { return historyCleared_ == 1; }));
}

}  // namespace
}  // namespace musha
