// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow's configuration: a new one taken without a restart, the first-run screen while none reaches a
// site, and the ways to the dialogs that set sources and settings up.
#include <algorithm>
#include <exception>

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "results/search_history.h"
#include "ui/desktop_settings.h"
#include "ui/first_run_panel.h"
#include "ui/main_window.h"

namespace musha {

namespace {

// Nothing to search that could give a row: every host still a placeholder, or every source turned off.
bool searchesNoReachableSource(const SiteConfig& config) {
    return reachesNoSite(config) ||
           std::none_of(config.sources.begin(), config.sources.end(), [](const Source& s) { return s.enabled; });
}

const char* const kReloadFailed = "配置未能读取，仍用原来的配置：";
const char* const kSimulatorFailed = "内置模拟站点未能启动：";
const char* const kTryingSimulator = "正在试用内置模拟站点：输入关键词搜索即可（演示模式，这里的更改不会保存）";

}  // namespace

void MainWindow::addSourcesItem() {
    auto* item = new QAction(QString::fromUtf8("来源与设置…"), this);
    item->setObjectName("openSourcesDialog");
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    item->setShortcutContext(Qt::WindowShortcut);
    connect(item, &QAction::triggered, this, [this] { openSourcesAt(""); });
    addAction(item);  // the key works wherever the focus is in the window
    for (QMenu* menu : {菜单, 资源海菜单}) {
        menu->addSeparator();
        menu->addAction(item);
    }
}

void MainWindow::openSourcesAt(const std::string& sourceId) {
    if (openSourcesDialog) openSourcesDialog(sourceId);
}

void MainWindow::applyConfiguration(SiteConfig config) {
    if (place_.demo && engine_.simulator() != nullptr) config = pointAtSimulator(std::move(config), *engine_.simulator());
    engine_.replaceSettings(desktopSessionSettings(config, engine_.settings().limits));
    const bool enterChanged = config.globalEnterHotkey != config_.globalEnterHotkey;
    const bool historyChanged = config.keepHistory != config_.keepHistory;
    config_ = std::move(config);

    if (enterChanged) {
        enter_.reset();  // its grab or its shortcuts go before the new one takes Enter
        enter_ = std::make_unique<EnterHotkey>(this, config_.globalEnterHotkey, [this] { startSearch(); });
    }
    if (historyChanged)
        keywordHistory_->setFile(config_.keepHistory ? searchHistoryPath(environmentVariable) : std::nullopt);
    clientSender_->setClients(config_.clients);
    // A search under way keeps the panel of the sources it asks; the new one comes when it has ended.
    if (结果框->isHidden())
        rebuildStatusPanel();
    else
        panelStale_ = true;
    startLine_ = noteLine();
    putBackBottomLine();
    sayConfigurationWarnings();
    showFirstRunWhenNothingIsReached();
    emit configurationApplied(config_);
}

bool MainWindow::reloadConfiguration() {
    SiteConfig config;
    try {
        config = reloadSiteConfig(place_);
    } catch (const std::exception& error) {
        const QString why = QString::fromUtf8(error.what());
        透明标签1->setText(QString::fromUtf8(kReloadFailed) + why);
        透明标签1->setToolTip(why);
        return false;
    }
    applyConfiguration(std::move(config));
    return true;
}

void MainWindow::trySimulator() {
    try {
        engine_.startSimulator();
    } catch (const std::exception& error) {
        透明标签1->setText(QString::fromUtf8(kSimulatorFailed) + QString::fromUtf8(error.what()));
        return;
    }
    place_.demo = true;  // what the window shows from now on is the simulator's: nothing is saved
    applyConfiguration(config_);
    透明标签1->setText(QString::fromUtf8(kTryingSimulator));
    focusKeyword();
}

void MainWindow::showFirstRunWhenNothingIsReached() {
    if (!searchesNoReachableSource(config_)) {
        if (firstRun_ != nullptr) {
            firstRun_->hide();
            firstRun_->deleteLater();  // its button may be what was just clicked
            firstRun_ = nullptr;
        }
        return;
    }
    if (firstRun_ != nullptr) return;
    firstRun_ = new FirstRunPanel(*超级列表框1);
    connect(firstRun_, &FirstRunPanel::addEndpointWanted, this, [this] {
        if (addTorznabEndpoint) addTorznabEndpoint();
    });
    connect(firstRun_, &FirstRunPanel::addDefinitionWanted, this, [this] {
        if (addDefinitionFile) addDefinitionFile();
    });
    connect(firstRun_, &FirstRunPanel::simulatorWanted, this, &MainWindow::trySimulator);
    firstRun_->show();
}

}  // namespace musha
