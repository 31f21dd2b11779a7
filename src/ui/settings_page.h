// SPDX-License-Identifier: GPL-3.0-or-later
// SettingsPage: the 设置 page of the sources dialog. Each control sets one [app] key of config.toml, the
// file the programs read, and has one line under it saying what it does: 代理 (proxy), 预览时加载图片
// (preview_images), 保存搜索历史 (history) with 清除历史, 自动暂停失败的来源 (back_off), 新版本公告地址
// (announcement_url: the version check at start runs only while it is set) and 启动时签到 (check_in),
// 全局回车键 (global_enter_hotkey). Beside them the 列表列 switches show or hide the list's swarm columns,
// which are the window's state, not configuration.
//
//   auto* page = new SettingsPage(config, place, tabs);
//   page->setHistoryClearer(forgetStoredKeywords);   // the history file and the keyword box's list
//   page->setColumnSwitches({[columns](int c) { return columns->isShown(c); },
//                            [columns](int c, bool shown) { columns->setShown(c, shown); }});
//   connect(page, &SettingsPage::configurationWritten, window, [&] { page->setConfiguration(reload()); });
//
// A switch is written as soon as it is flipped; a text field when editing it ends (Return, or focus
// leaving it, as when the dialog closes) or on its 应用 button, never per keystroke. Every write goes through writeConfigEdits, which
// keeps every byte of the file it does not change. A value the reader would refuse (a proxy that is no
// plain host:port, an announcement address that is no http(s) address) is refused here, with a line
// saying why, and nothing is written. A write that fails says its problem in the page's message line, and
// the control goes back to what the file says (or, when the file cannot be read, to the configuration last
// given). Emptying a text field takes its key out of the file: no proxy, no announcement.
//
// Without a place to write to (under --demo, or with no config.toml location) a line says that nothing
// is saved and every configuration control is disabled; 清除历史 and the column switches still work.
// Every control is in the Tab order and has a mnemonic (its own, or its label's as its buddy).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "config/config_edit.h"
#include "config/config_place.h"
#include "config/site_config.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace musha {

// The list's swarm columns as the page reads and sets them: ResultColumn numbers kSeedersColumn,
// kLeechersColumn, kDateColumn and kSiteColumn (result_list.h), as ListColumns takes them.
struct SwarmColumnSwitches {
    std::function<bool(int column)> isShown;
    std::function<void(int column, bool shown)> setShown;
};

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    SettingsPage(const SiteConfig& config, ConfigPlace place, QWidget* parent = nullptr);
    ~SettingsPage() override;

    // 清除历史 calls `clear`, which forgets the stored keywords: the history file (also while history is
    // off, as a file kept before stays) and the keyword box's list. Until one is given the button is disabled.
    void setHistoryClearer(std::function<void()> clear);
    // The 列表列 switches read and set the list's columns through `columns`; until given they are disabled.
    void setColumnSwitches(SwarmColumnSwitches columns);

public slots:
    // The configuration as the programs now read it: every control shows it; nothing is written.
    void setConfiguration(const SiteConfig& config);
    // Reads the shown columns again (after the list header's menu changed them).
    void showColumns();

signals:
    // After every write that changed the file.
    void configurationWritten();

private:
    struct Switch {
        QCheckBox* box;
        const char* key;        // in [app]
        bool SiteConfig::*value;
    };
    struct TextField {
        QLineEdit* field;
        QPushButton* apply;
        const char* key;        // in [app]
        std::string SiteConfig::*value;
        QString (*refusal)(const std::string& value);  // why a value is refused; "" when it is not
    };

    void buildControls();
    QWidget* buildConfigurationGroup();
    QWidget* buildColumnsGroup();
    void addSwitch(QCheckBox* box, const char* key, bool SiteConfig::*value);
    void addTextField(QLineEdit* field, QPushButton* apply, const char* key, std::string SiteConfig::*value,
                      QString (*refusal)(const std::string&));
    void flipped(const Switch& control);
    void edited(const TextField& control);
    void clearHistory();
    // Writes `edits`; true when the file now holds them. A problem is said and the controls show the file.
    bool write(const std::vector<ConfigEdit>& edits);
    void showValues(const SiteConfig& config);
    void showFileValues();  // what the file says now, else the configuration last given
    void say(const QString& message, bool problem);

    SiteConfig config_;
    const ConfigPlace place_;
    std::function<void()> clearHistory_;
    SwarmColumnSwitches columns_;
    std::vector<Switch> switches_;
    std::vector<TextField> textFields_;
    std::vector<QCheckBox*> columnBoxes_;  // in the order of ListColumns::kSwarmColumns
    QCheckBox* checkInBox_ = nullptr;
    QLabel* checkInLine_ = nullptr;  // names the site the check-in goes to
    QPushButton* clearHistoryButton_ = nullptr;
    QLabel* message_ = nullptr;
};

}  // namespace musha
