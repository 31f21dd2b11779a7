// SPDX-License-Identifier: GPL-3.0-or-later
// TorznabEndpointDialog: adds an indexer manager's Torznab endpoint (Jackett, Prowlarr) to config.toml, or
// edits one: its address, API key, display name and categories, tested before they are saved.
//
//   auto* dialog = new TorznabEndpointDialog(config, place, std::nullopt, window);   // add; "jackett": edit
//   connect(dialog, &TorznabEndpointDialog::configurationWritten, window, &Window::reloadConfiguration);
//   dialog->setAttribute(Qt::WA_DeleteOnClose);
//   dialog->open();
//
// The fields are checked as the configuration reader checks them (torznab_endpoint_form.h), each
// problem shown under its field. The table name ([torznab.<name>], the source "torznab-<name>") follows
// the display name until it is typed, and is fixed while editing. The API key is masked (显示 shows it);
// while editing, the saved key is never shown: the field stays empty, and an empty field keeps it.
//
// 测试 asks the endpoint's t=caps and one search on a thread of its own (probeSources), with the proxy of
// the configuration, and says in plain words what came of it (torznab_test_verdict.h); 停止, closing the
// dialog or a new test stops it at once. 保存 writes the keys that changed with writeConfigEdits (the
// file then readable by its owner alone), emits configurationWritten() and closes; a write's problem is
// shown and the dialog stays open. Saving fields no test has passed asks first. When the place cannot be
// written (demo), a line says nothing is saved and 保存 is disabled; 测试 still works.
//
// Enter tests, or saves once a test of the fields as they stand has passed; Escape closes. Widgets carry
// object names for the tests: urlEdit, apiKeyEdit, showKeyBox, displayNameEdit, tableNameEdit,
// categoriesEdit, keywordEdit, testButton, stopButton, saveButton, closeButton, verdictLabel, saveProblem,
// notSavedLine, and <field>Problem under each field (urlProblem, ...).
#pragma once

#include <optional>
#include <string>
#include <thread>

#include <QDialog>

#include "config/config_place.h"
#include "config/site_config.h"
#include "ui/torznab_endpoint_form.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace musha {

struct SourceProbe;

class TorznabEndpointDialog : public QDialog {
    Q_OBJECT
public:
    // Edits [torznab.<endpointName>] of `config` when it has that endpoint, else adds a new one (named
    // `endpointName` when given).
    TorznabEndpointDialog(const SiteConfig& config, ConfigPlace place, std::optional<std::string> endpointName,
                          QWidget* parent = nullptr);
    ~TorznabEndpointDialog() override;

    void done(int result) override;  // stops a running test first

public slots:
    // The configuration as it now stands (after any program wrote it): what names are taken, the proxy,
    // and the saved endpoint the fields are compared with.
    void setConfiguration(const SiteConfig& config);

signals:
    void configurationWritten();

private:
    struct FieldRow {
        QLineEdit* edit = nullptr;
        QLabel* problem = nullptr;
    };

    void buildForm();
    void buildButtons();
    FieldRow addField(QFormLayout* form, const QString& labelText, const QString& name,
                      QWidget* beside = nullptr);
    TorznabEndpointFields fields() const;
    const SavedEndpoint* saved() const { return saved_ ? &*saved_ : nullptr; }
    void fieldsChanged();
    // Shows the problems of the fields (those of empty fields only once a test or save was asked); returns them.
    TorznabFieldProblems showProblems();
    void focusFirstProblem(const TorznabFieldProblems& problems, bool forTest);
    void updateButtons();
    void startTest();
    void stopTest();
    void showProbe(int run, const SourceProbe& probe, const TorznabEndpointFields& tested, const std::string& keyword,
                   int fallbackRows);
    void save();
    bool confirmUntested();

    SiteConfig config_;
    const ConfigPlace place_;
    std::optional<SavedEndpoint> saved_;     // the endpoint edited; none when adding
    bool tableNameTyped_ = false;            // the table name no longer follows the display name
    bool asked_ = false;                     // a test or save was asked: empty fields are problems now
    std::optional<TorznabEndpointFields> passed_;  // the fields a test last passed with
    int run_ = 0;                            // the test whose result is awaited; a late one's is dropped
    bool testing_ = false;

    FieldRow url_, apiKey_, displayName_, tableName_, categories_;
    QCheckBox* showKey_ = nullptr;
    QLabel* sourceId_ = nullptr;
    QLineEdit* keyword_ = nullptr;
    QLabel* notSaved_ = nullptr;
    QLabel* verdict_ = nullptr;
    QLabel* saveProblem_ = nullptr;
    QPushButton* test_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* close_ = nullptr;

    std::jthread probe_;  // the running test; asked to stop and joined when the dialog goes
};

}  // namespace musha
