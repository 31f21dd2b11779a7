// SPDX-License-Identifier: GPL-3.0-or-later
// ConfigurationDialogs: the window's ways to its dialogs. It answers the window's 来源与设置… (Ctrl+, and a
// click on a source's status), the first-run screen's two buttons and the sources dialog's Torznab buttons
// by opening the sources dialog (with its settings page) or the Torznab endpoint dialog; after any of
// them wrote config.toml the window reads it again, and every open dialog is given what it now says.
//
//   auto* dialogs = new ConfigurationDialogs(window, engine);   // a child of the window; sets its hooks
//   dialogs->openSources("lesou");                              // what a click on 乐搜's status does
//
// The dialogs are made when first opened, so an idle window holds none of them. Under the simulator (the
// window's place is demo) they show its sources and save nothing; a dialog made before the window turned
// to the simulator is made anew.
#pragma once

#include <optional>
#include <string>

#include <QObject>
#include <QPointer>

#include "ui/desktop_engine.h"

namespace musha {

class MainWindow;
class SettingsPage;
class SourcesDialog;
class TorznabEndpointDialog;

class ConfigurationDialogs : public QObject {
    Q_OBJECT
public:
    ConfigurationDialogs(MainWindow& window, DesktopEngine& engine);

    // Shows the sources dialog; with an id, at that source with its last outcome.
    void openSources(const std::string& sourceId);
    // Shows the dialog that adds a Torznab endpoint (nullopt) or edits the endpoint [torznab.<name>].
    void openTorznabEndpoint(std::optional<std::string> endpointName);
    // The sources dialog's 添加定义文件…: a file chooser, the file checked and copied.
    void addDefinitionFile();

    SourcesDialog* sourcesDialog() const;            // null until first opened
    TorznabEndpointDialog* endpointDialog() const;   // null unless one is open

private:
    SourcesDialog& ensureSourcesDialog();
    void reloadAfterWrite();
    void showOutcomes();
    void clearHistory();

    MainWindow& window_;
    DesktopEngine& engine_;
    QPointer<SourcesDialog> sources_;
    QPointer<SettingsPage> settings_;
    QPointer<TorznabEndpointDialog> endpoint_;
    bool sourcesMadeForDemo_ = false;
};

}  // namespace musha
