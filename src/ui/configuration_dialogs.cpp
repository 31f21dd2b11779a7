// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/configuration_dialogs.h"

#include <filesystem>
#include <system_error>

#include "config/config_place.h"
#include "results/search_history.h"
#include "ui/main_window.h"
#include "ui/settings_page.h"
#include "ui/sources_dialog.h"
#include "ui/torznab_endpoint_dialog.h"

namespace musha {

// The window's hooks and signals all lead here, so the window opens dialogs without holding any of
// them.
ConfigurationDialogs::ConfigurationDialogs(MainWindow& window, DesktopEngine& engine)
    : QObject(&window), window_(window), engine_(engine) {
    window_.openSourcesDialog = [this](const std::string& sourceId) { openSources(sourceId); };
    window_.addTorznabEndpoint = [this] { openTorznabEndpoint(std::nullopt); };
    window_.addDefinitionFile = [this] { addDefinitionFile(); };
    // QPointer turns null when a dialog is deleted, so only dialogs still alive get the new
    // configuration.
    connect(&window_, &MainWindow::configurationApplied, this, [this](const SiteConfig& config) {
        if (sources_ != nullptr) sources_->setConfiguration(config);
        if (settings_ != nullptr) settings_->setConfiguration(config);
        if (endpoint_ != nullptr) endpoint_->setConfiguration(config);
    });
    connect(&window_, &MainWindow::searchCollected, this, &ConfigurationDialogs::showOutcomes);
}

SourcesDialog* ConfigurationDialogs::sourcesDialog() const { return sources_; }

TorznabEndpointDialog* ConfigurationDialogs::endpointDialog() const { return endpoint_; }

SourcesDialog& ConfigurationDialogs::ensureSourcesDialog() {
    const bool demo = window_.configPlace().demo;
    // The settings page is a child of the dialog and goes with it, so both pointers are cleared
    // together.
    if (sources_ != nullptr && sourcesMadeForDemo_ != demo) {
        sources_->close();
        sources_->deleteLater();  // made for a place that is no longer the window's
        sources_ = nullptr;
        settings_ = nullptr;
    }
    if (sources_ != nullptr) return *sources_;
    sourcesMadeForDemo_ = demo;
    auto* dialog = new SourcesDialog(window_.configuration(), window_.configPlace(), &window_);
    dialog->editTorznabEndpoint = [this](std::optional<std::string> name) { openTorznabEndpoint(std::move(name)); };
    connect(dialog, &SourcesDialog::configurationWritten, this, &ConfigurationDialogs::reloadAfterWrite);

    // The page is parented to the dialog, and the column switches reach the window's ListColumns
    // through the two lambdas.
    auto* page = new SettingsPage(window_.configuration(), window_.configPlace(), dialog);
    page->setHistoryClearer([this] { clearHistory(); });
    ListColumns* columns = window_.listControls()->columns();
    page->setColumnSwitches({[columns](int column) { return columns->isShown(column); },
                             [columns](int column, bool shown) { columns->setShown(column, shown); }});
    // A column shown or hidden from elsewhere, such as the list header, is mirrored on the page.
    connect(columns, &ListColumns::changed, page, &SettingsPage::showColumns);
    connect(page, &SettingsPage::configurationWritten, this, &ConfigurationDialogs::reloadAfterWrite);
    dialog->addSettingsPage(page);
    sources_ = dialog;
    settings_ = page;
    return *dialog;
}

void ConfigurationDialogs::openSources(const std::string& sourceId) {
    SourcesDialog& dialog = ensureSourcesDialog();
    // This fills in the sources' last outcomes now that sources_ exists; before the dialog is
    // made, showOutcomes does nothing.
    showOutcomes();
    if (window_.configPlace().writable()) {
        // A file broken since the window read it (by hand, by another program) is said before the user
        // changes anything, and offered for opening: the dialog writes nothing into it.
        try {
            // Only the exception matters here: the configuration that is read is thrown away.
            reloadSiteConfig(window_.configPlace());
        } catch (const std::exception& error) {
            dialog.showConfigurationProblem(QString::fromUtf8(error.what()));
        }
    }
    if (!sourceId.empty()) dialog.showSource(sourceId);
    // show, raise and activateWindow together bring an already open dialog to the front, as well
    // as showing a new one.
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

void ConfigurationDialogs::openTorznabEndpoint(std::optional<std::string> endpointName) {
    if (endpoint_ != nullptr) endpoint_->close();  // one at a time: the newest asked for
    // The endpoint dialog sits over the sources dialog when that is on screen, and over the main
    // window otherwise.
    QWidget* parent = sources_ != nullptr && sources_->isVisible() ? static_cast<QWidget*>(sources_.data()) : &window_;
    auto* dialog = new TorznabEndpointDialog(window_.configuration(), window_.configPlace(), std::move(endpointName), parent);
    // Because a closed dialog deletes itself, endpoint_ turns null on close, and endpointDialog
    // reports none open.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &TorznabEndpointDialog::configurationWritten, this, &ConfigurationDialogs::reloadAfterWrite);
    endpoint_ = dialog;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void ConfigurationDialogs::addDefinitionFile() {
    // openSources creates sources_ through ensureSourcesDialog, so the next line never finds it
    // null.
    openSources("");
    sources_->addDefinitionFile();
}

void ConfigurationDialogs::reloadAfterWrite() {
    // A false return means the file could not be read. It is read once more only to catch the
    // error message for the sources dialog.
    if (window_.reloadConfiguration()) return;
    // The window's bottom line says why; the sources dialog says it too, and offers to open the file.
    try {
        reloadSiteConfig(window_.configPlace());
    } catch (const std::exception& error) {
        if (sources_ != nullptr) sources_->showConfigurationProblem(QString::fromUtf8(error.what()));
    }
}

void ConfigurationDialogs::showOutcomes() {
    if (sources_ == nullptr) return;
    const SearchSession& session = engine_.session;
    // The back-off settings are passed with the outcomes, from the engine's current settings, not
    // from the last search's.
    sources_->setOutcomes(session.sources(), session.outcomes(), engine_.settings().backOff);
}

void ConfigurationDialogs::clearHistory() {
    window_.keywordHistory()->clear();
    // With the history off the box keeps no file, but one kept before may still hold keywords.
    const std::optional<std::filesystem::path> file = searchHistoryPath(environmentVariable);
    std::error_code error;
    if (file && std::filesystem::exists(*file, error))
        updateSearchHistory(*file, [](std::vector<std::string>) { return std::vector<std::string>(); });
}

}  // namespace musha
