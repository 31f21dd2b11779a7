// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings_page.h"

#include <cstddef>
#include <utility>

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include "config/config_writer.h"
#include "net/address_rules.h"
#include "net/secret_free_address.h"
#include "ui/gbk_qstring.h"
#include "ui/list_columns.h"

namespace musha {

namespace {

// Every caption, description and message on the page is a UTF-8 literal and is turned into a
// QString here.
QString settingsText(const char* utf8) { return QString::fromUtf8(utf8); }

// Longer than any host:port or address a user types; the field takes no more.
constexpr int kProxyFieldChars = 300;
// Passed to setMaxLength on the announcement field, so the field accepts no text past 2048
// characters.
constexpr int kAddressFieldChars = 2048;

// Why `proxy` is refused, as the reader refuses it ("" when it is a plain host:port). A password written
// before the host is not repeated.
QString proxyRefusal(const std::string& proxy) {
    // An empty result means accepted: edited only tests the returned text for emptiness.
    if (isPlainHost(proxy)) return {};
    return settingsText("代理“%1”不是 主机:端口（例如 127.0.0.1:8080），没有保存。")
        .arg(QString::fromStdString(secretFreeAddress(proxy)));
}

// The announcement is fetched from the web: an http or https address with a host, and nothing else.
QString announcementRefusal(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty() &&
        !QString::fromStdString(address).contains(' '))
        return {};
    return settingsText("公告地址“%1”不是 http:// 或 https:// 地址，没有保存。")
        .arg(QString::fromStdString(secretFreeAddress(address)));
}

// One short line under a control saying what it does; screen readers read it as the control's description.
QLabel* settingDescriptionLine(QWidget* control, const char* text) {
    auto* line = new QLabel(settingsText(text));
    line->setWordWrap(true);
    // The 22-pixel left margin indents the line under its control, and the 6-pixel bottom margin
    // separates it from the next setting.
    line->setContentsMargins(22, 0, 0, 6);
    control->setAccessibleDescription(line->text());
    return line;
}

// A text setting's row: its caption (the field's buddy), the field and the 应用 button that writes it.
struct TextFieldRow {
    QLineEdit* field;
    QPushButton* apply;
};

// The label is the field's buddy, so its mnemonic moves focus to the field. The field gets stretch
// 1 and takes the row's spare width, and its object name is what tests and lookups find it by.
TextFieldRow addTextFieldRow(QVBoxLayout& layout, const char* caption, const char* fieldName, const char* applyName,
                             int maxChars, const char* placeholder) {
    auto* label = new QLabel(settingsText(caption));
    auto* field = new QLineEdit;
    field->setObjectName(fieldName);
    field->setMaxLength(maxChars);
    field->setPlaceholderText(settingsText(placeholder));
    label->setBuddy(field);
    auto* apply = new QPushButton(settingsText("应用"));
    apply->setObjectName(applyName);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(field, 1);
    row->addWidget(apply);
    layout.addLayout(row);
    return {field, apply};
}

}  // namespace

// buildControls must run first: it creates and registers every switch and text field that
// showValues then fills. The two empty setters leave 清除历史 and the column boxes disabled until real
// ones are given.
SettingsPage::SettingsPage(const SiteConfig& config, ConfigPlace place, QWidget* parent)
    : QWidget(parent), config_(config), place_(std::move(place)) {
    setObjectName("SettingsPage");
    buildControls();
    showValues(config_);
    setHistoryClearer({});
    setColumnSwitches({});
}

SettingsPage::~SettingsPage() {
    // QWidget's destructor hides the page, and a field that had the focus then ends its editing: by then
    // this page's members are gone, so nothing may answer it.
    for (const TextField& control : textFields_) control.field->disconnect(this);
}

void SettingsPage::buildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* placeLine = new QLabel;
    placeLine->setObjectName("settingsPlace");
    placeLine->setWordWrap(true);
    placeLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Demo is tested first, so the demo text shows even when a config path exists; the path is
    // shown only when neither case holds.
    if (place_.demo)
        placeLine->setText(settingsText("演示模式：这里的更改不会保存。"));
    else if (!place_.writable())
        placeLine->setText(settingsText("找不到配置文件的位置（未设置 HOME）：这里的更改不会保存。"));
    else
        placeLine->setText(settingsText("更改立即保存到 %1").arg(QString::fromStdString(place_.path())));
    layout->addWidget(placeLine);

    // Both groups sit in a scroll area that takes the spare height, while the place line above and
    // the message line below stay visible whatever is scrolled.
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(buildConfigurationGroup());
    contentLayout->addWidget(buildColumnsGroup());
    contentLayout->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll, 1);

    // Every write, refusal and history clear reports through this label, so it must exist before
    // any control can fire.
    message_ = new QLabel;
    message_->setObjectName("settingsMessage");
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message_);
}

QWidget* SettingsPage::buildConfigurationGroup() {
    auto* group = new QGroupBox(settingsText("配置文件 [app]"));
    auto* layout = new QVBoxLayout(group);

    // The refusal is a plain function pointer kept with the field, so each text setting carries
    // its own check.
    const auto [proxy, proxyApply] = addTextFieldRow(*layout, "代理(&P)：", "proxy", "proxyApply", kProxyFieldChars, "直接连接");
    layout->addWidget(settingDescriptionLine(proxy, "每个请求都经过这个 HTTP 代理（主机:端口，例如 127.0.0.1:8080）；留空则直接连接。"));
    addTextField(proxy, proxyApply, "proxy", &SiteConfig::proxy, proxyRefusal);

    auto* previewImages = new QCheckBox(settingsText("预览时加载图片(&I)"));
    previewImages->setObjectName("previewImages");
    layout->addWidget(previewImages);
    layout->addWidget(settingDescriptionLine(previewImages, "预览资源信息时，从资源所在的网站加载其中的图片；关闭时只显示文字。"));
    addSwitch(previewImages, "preview_images", &SiteConfig::previewImages);

    auto* history = new QCheckBox(settingsText("保存搜索历史(&H)"));
    history->setObjectName("keepHistory");
    // Kept as a member so setHistoryClearer can enable or disable it later.
    clearHistoryButton_ = new QPushButton(settingsText("清除历史(&C)"));
    clearHistoryButton_->setObjectName("clearHistory");
    connect(clearHistoryButton_, &QPushButton::clicked, this, &SettingsPage::clearHistory);
    auto* historyRow = new QHBoxLayout;
    historyRow->addWidget(history);
    historyRow->addStretch();
    historyRow->addWidget(clearHistoryButton_);
    layout->addLayout(historyRow);
    layout->addWidget(settingDescriptionLine(history, "记住搜索过的关键词，在搜索框里按 ↓ 键可以再选；清除历史删掉已记住的关键词。"));
    clearHistoryButton_->setAccessibleDescription(settingsText("删掉已记住的搜索关键词。"));
    addSwitch(history, "history", &SiteConfig::keepHistory);

    auto* backOff = new QCheckBox(settingsText("自动暂停失败的来源(&B)"));
    backOff->setObjectName("backOff");
    layout->addWidget(backOff);
    layout->addWidget(settingDescriptionLine(backOff, "来源超时或回答 5xx、429 时，先不再问它：从 1 分钟起逐次加长，最长 24 小时；它再给出结果就缩短。"));
    addSwitch(backOff, "back_off", &SiteConfig::backOff);

    const auto [announcement, announcementApply] = addTextFieldRow(
        *layout, "新版本公告地址(&U)：", "announcementUrl", "announcementApply", kAddressFieldChars, "不检查");
    layout->addWidget(settingDescriptionLine(announcement, "启动时读取这个地址上的公告，有新版本就提示并打开下载地址；留空则启动时不检查新版本。"));
    addTextField(announcement, announcementApply, "announcement_url", &SiteConfig::announcementUrl,
                 announcementRefusal);

    auto* checkIn = new QCheckBox(settingsText("启动时签到(&K)"));
    checkIn->setObjectName("checkIn");
    layout->addWidget(checkIn);
    // Box and line are kept so showValues can name the check-in site; the line starts empty and
    // gets its text there.
    checkInBox_ = checkIn;
    checkInLine_ = settingDescriptionLine(checkIn, "");
    layout->addWidget(checkInLine_);
    addSwitch(checkIn, "check_in", &SiteConfig::checkIn);

    auto* enterKey = new QCheckBox(settingsText("全局回车键(&G)"));
    enterKey->setObjectName("globalEnterHotkey");
    layout->addWidget(enterKey);
    layout->addWidget(settingDescriptionLine(enterKey, "在任何程序里按回车都开始搜索（仅 X11）；关闭时回车只在本窗口里搜索。"));
    addSwitch(enterKey, "global_enter_hotkey", &SiteConfig::globalEnterHotkey);

    return group;
}

QWidget* SettingsPage::buildColumnsGroup() {
    auto* group = new QGroupBox(settingsText("列表列"));
    auto* layout = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    // Both arrays are indexed by the position in ListColumns::kSwarmColumns, one caption and
    // object name per swarm column.
    const char* const captions[] = {"做种(&S)", "下载(&L)", "日期(&D)", "站点(&T)"};
    const char* const names[] = {"seedersColumn", "leechersColumn", "dateColumn", "siteColumn"};
    for (std::size_t i = 0; i < ListColumns::kSwarmColumns.size(); ++i) {
        auto* box = new QCheckBox(settingsText(captions[i]));
        box->setObjectName(names[i]);
        const int column = ListColumns::kSwarmColumns[i];
        // The lambda holds the column number, not the box. After setting it, showColumns reads the
        // state back, so a box shows what the list reports, not merely what was clicked.
        connect(box, &QCheckBox::clicked, this, [this, column](bool shown) {
            if (columns_.setShown) columns_.setShown(column, shown);
            showColumns();
        });
        columnBoxes_.push_back(box);
        row->addWidget(box);
    }
    row->addStretch();
    layout->addLayout(row);
    // The line is made for the first box, and its text is then copied to every box as its
    // accessible description.
    auto* line = settingDescriptionLine(columnBoxes_.front(), "在结果列表里显示做种数、下载数、日期和站点（也可在列表标题上点右键选择）。这是窗口的状态，不写入配置文件。");
    for (QCheckBox* box : columnBoxes_) box->setAccessibleDescription(line->text());
    layout->addWidget(line);
    return group;
}

void SettingsPage::addSwitch(QCheckBox* box, const char* key, bool SiteConfig::*value) {
    switches_.push_back({box, key, value});
    // The lambda keeps its own copy of the entry, so later push_backs that reallocate switches_
    // cannot leave it pointing at freed memory.
    const Switch control = switches_.back();
    // clicked, not toggled: a flip by the user (mouse, Space or its mnemonic) writes; showing a value does not.
    connect(box, &QCheckBox::clicked, this, [this, control] { flipped(control); });
}

void SettingsPage::addTextField(QLineEdit* field, QPushButton* apply, const char* key, std::string SiteConfig::*value,
                                QString (*refusal)(const std::string&)) {
    // The same copy rule holds here. Return, focus loss and 应用 all call edited; a second call with
    // an unchanged value returns early, so nothing is written twice.
    textFields_.push_back({field, apply, key, value, refusal});
    const TextField control = textFields_.back();
    connect(field, &QLineEdit::editingFinished, this, [this, control] { edited(control); });
    connect(apply, &QPushButton::clicked, this, [this, control] { edited(control); });
}

void SettingsPage::setHistoryClearer(std::function<void()> clear) {
    clearHistory_ = std::move(clear);
    // The button is enabled exactly when a non-empty function is held; an empty one disables it
    // again.
    clearHistoryButton_->setEnabled(static_cast<bool>(clearHistory_));
}

void SettingsPage::setColumnSwitches(SwarmColumnSwitches columns) {
    columns_ = std::move(columns);
    showColumns();
}

void SettingsPage::setConfiguration(const SiteConfig& config) {
    // Only the page's copy changes and the controls are refreshed; nothing is written.
    config_ = config;
    showValues(config_);
}

void SettingsPage::showColumns() {
    // Both functions are needed. Without them, every box is disabled and shown unchecked.
    const bool usable = columns_.isShown && columns_.setShown;
    for (std::size_t i = 0; i < columnBoxes_.size(); ++i) {
        columnBoxes_[i]->setEnabled(usable);
        columnBoxes_[i]->setChecked(usable && columns_.isShown(ListColumns::kSwarmColumns[i]));
    }
}

void SettingsPage::showValues(const SiteConfig& config) {
    // Without a writable place, every switch, field and 应用 button is disabled, while their values
    // are still shown.
    const bool writable = place_.writable();
    for (const Switch& control : switches_) {
        control.box->setChecked(config.*control.value);
        control.box->setEnabled(writable);
    }
    for (const TextField& control : textFields_) {
        control.field->setText(QString::fromStdString(config.*control.value));
        control.field->setEnabled(writable);
        control.apply->setEnabled(writable);
    }
    // The check-in goes to the site of the source check_in_source names.
    const Source* target = config.sourceWithId(config.checkInSource);
    // When check_in_source names no known source, the line names the key itself instead of a site.
    const QString site = target != nullptr ? settingsText("「%1」").arg(fromGbk(target->name()))
                                           : settingsText("check_in_source 所指来源");
    checkInLine_->setText(settingsText("启动时没有新版本要提示时，向%1的网站发一次签到，不读它的回答。").arg(site));
    checkInBox_->setAccessibleDescription(checkInLine_->text());
}

void SettingsPage::showFileValues() {
    try {
        // On a ConfigError, config_ keeps the configuration last given or last written, and the
        // controls still get refreshed from it.
        config_ = reloadSiteConfig(place_);
    } catch (const ConfigError&) {
        // The problem is already said; the controls show what the window runs with.
    }
    showValues(config_);
}

void SettingsPage::flipped(const Switch& control) {
    // On a click, isChecked is already the new state. config_ follows only a successful write; on
    // failure, write has already shown the file's values, which resets the box.
    const bool on = control.box->isChecked();
    if (write({ConfigEdit::setBoolean({"app"}, control.key, on)})) config_.*control.value = on;
}

void SettingsPage::edited(const TextField& control) {
    // Not writable means nothing to do; the fields are disabled then anyway.
    if (!place_.writable()) return;
    const std::string value = control.field->text().trimmed().toStdString();
    if (value == config_.*control.value) {
        control.field->setText(QString::fromStdString(value));
        return;
    }
    // An empty value skips the check, since emptying means removing the key.
    if (!value.empty()) {
        if (const QString refused = control.refusal(value); !refused.isEmpty()) {
            say(refused, true);
            // The refused text stays in the field until showFileValues puts back what the file
            // says.
            showFileValues();
            return;
        }
    }
    // An empty value removes the key from [app] instead of writing an empty string.
    const ConfigEdit edit = value.empty() ? ConfigEdit::removeKey({"app"}, control.key)
                                          : ConfigEdit::setString({"app"}, control.key, value);
    if (write({edit})) {
        config_.*control.value = value;
        // On success, the field shows the trimmed value that was saved.
        control.field->setText(QString::fromStdString(value));
    }
}

void SettingsPage::clearHistory() {
    // Guards against a click arriving while no clearer is set.
    if (!clearHistory_) return;
    clearHistory_();
    say(settingsText("搜索历史已清除。"), false);
}

bool SettingsPage::write(const std::vector<ConfigEdit>& edits) {
    // Fails silently when there is no place, since the page already says that nothing is saved.
    if (!place_.writable()) return false;
    const ConfigWrite written = writeConfigEdits(place_.path(), edits, place_.defaultSourcesFolder);
    // A non-empty problem means nothing was saved; the controls are then reset to the file or the
    // last configuration.
    if (!written.problem.empty()) {
        say(settingsText("没有保存：%1").arg(QString::fromStdString(written.problem)), true);
        showFileValues();
        return false;
    }
    say(settingsText("已保存。"), false);
    // "已保存" shows even when the edit left the file as it was, but the signal is emitted only when
    // the file actually changed.
    if (written.written) emit configurationWritten();
    return true;
}

void SettingsPage::say(const QString& message, bool problem) {
    message_->setText(message);
    // Problems are shown in red; an empty style sheet returns the label to its default colour.
    message_->setStyleSheet(problem ? QStringLiteral("color: #b00000;") : QString());
}

}  // namespace musha
