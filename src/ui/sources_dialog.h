// SPDX-License-Identifier: GPL-3.0-or-later
// SourcesDialog: where the window sets up and steers its sources. Its page 来源 lists every source
// (SourcesModel) with its switch, kind, host, last result and back-off; tests the selected sources in the
// background; adds and removes a user's definition file or a Torznab endpoint; sets a source's host under
// [sites]; opens the sources folder. A second page, 设置, is the window's to add.
//
//   auto* dialog = new SourcesDialog(config, place, window);   // made when first opened
//   dialog->editTorznabEndpoint = [](std::optional<std::string> name) { ... };   // nullopt: a new endpoint
//   connect(dialog, &SourcesDialog::configurationWritten, window, reload);      // then setConfiguration
//   dialog->setOutcomes(session.sources(), session.outcomes(), settings.backOff);
//   dialog->showSource("lesou");
//
// Every change goes to place.path() through writeConfigEdits (config_writer.h), which keeps every byte it
// does not change; after each write that changed the file (or the definitions folder) the dialog reads
// the configuration back, shows it, and emits configurationWritten. A write's problem is said under the
// table, in Chinese words and the writer's message. Without a writable place (the simulator's demo, or no
// configuration folder) a line says that nothing is saved, and every control that would write is
// disabled; so it is while the configuration file cannot be read (showConfigurationProblem), and the
// dialog offers to open the file.
//
// Controls carry object names for tests: sourcesTable, keywordBox, testButton, stopButton, testProgress,
// addEndpointButton, editEndpointButton, addDefinitionButton, removeButton, hostButton, openFolderButton,
// detailLine, messageLine, modeLine, configProblemLine, openConfigButton, closeButton.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QDialog>
#include <QString>
#include <QUrl>

#include "config/config_edit.h"
#include "config/config_place.h"
#include "config/site_config.h"
#include "search/back_off.h"
#include "sources/source_outcome.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QVBoxLayout;

namespace musha {

class SourcesModel;
class SourceProbeRun;
struct SourceProbe;

class SourcesDialog : public QDialog {
    Q_OBJECT
public:
    SourcesDialog(const SiteConfig& config, ConfigPlace place, QWidget* parent = nullptr);
    ~SourcesDialog() override;

    // The settings page, as the dialog's second tab (设置).
    void addSettingsPage(QWidget* page);
    // The last search's outcomes, by place in `searched` (the catalog it searched), and the back-off state
    // (none when back-off is off): into the rows of the sources with those ids.
    void setOutcomes(const SourceCatalog& searched, const std::vector<std::optional<SourceOutcome>>& outcomes,
                     std::shared_ptr<const BackOff> backOff);
    // Shows the page 来源 with the source `id` selected and its outcome in the detail line.
    void showSource(std::string_view id);
    // What 添加定义文件… does (for the window's first-run screen too): asks for a file (chooseDefinitionFile),
    // checks it as `musha-cli sources check` does, copies it into the user's sources folder, shows its row.
    void addDefinitionFile();

    // Opens the add-or-edit dialog of a Torznab endpoint: nullopt for a new one, else its name (the
    // <name> of [torznab.<name>]). The window sets it; unset, the two buttons do nothing.
    std::function<void(std::optional<std::string> endpointName)> editTorznabEndpoint;
    // What opens the sources folder and the configuration file; tests replace it so no file manager starts.
    std::function<void(const QUrl& location)> openLocation;
    // What asks for the definition file to add (a file chooser); "" when the user chose none. Tests
    // replace it.
    std::function<QString()> chooseDefinitionFile;

public slots:
    // The configuration as read again (by the window, after any dialog wrote it).
    void setConfiguration(const SiteConfig& config);
    // The configuration file cannot be read: `problem` says why ("file:line: key: problem"). Cleared by
    // the next setConfiguration.
    void showConfigurationProblem(const QString& problem);

signals:
    void configurationWritten();

private:
    void buildNotices(QVBoxLayout* layout);
    void buildPage(QWidget* page);
    QWidget* buildActions();
    void updateActions();
    void showDetail();
    bool writable() const;
    std::vector<int> selectedRows() const;
    std::optional<int> singleSelectedRow() const;
    QString rowName(int row) const;
    void say(const QString& text);
    void sayProblem(const QString& text);

    // Writes `edits`; `what` names the change in the problem ("关闭来源 cili"). Whether the file changed;
    // nullopt when refused (the problem is said).
    std::optional<bool> write(const std::vector<ConfigEdit>& edits, const QString& what);
    // Reads the configuration back after a change, shows it and says the window so.
    void configurationChanged();

    void switchSource(const QString& id, bool enabled);
    void testSelected();
    void stopTest();
    void probed(const QString& id, const SourceProbe& probe);
    void testFinished();
    void addEndpoint();
    void editEndpoint();
    void removeSelected();
    void removeDefinitionFile(int row);
    void removeEndpoint(int row);
    void setHostOfSelected();
    void openSourcesFolder();
    bool confirm(const QString& question);

    SiteConfig config_;
    const ConfigPlace place_;
    QString configProblem_;
    SourcesModel* model_ = nullptr;
    std::unique_ptr<SourceProbeRun> probeRun_;
    int testsAsked_ = 0;
    int testsDone_ = 0;
    int testsWithRows_ = 0;

    QTabWidget* tabs_ = nullptr;
    QLabel* modeLine_ = nullptr;
    QLabel* configProblemLine_ = nullptr;
    QPushButton* openConfigButton_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* detailLine_ = nullptr;
    QLineEdit* keywordBox_ = nullptr;
    QPushButton* testButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QProgressBar* testProgress_ = nullptr;
    QPushButton* addEndpointButton_ = nullptr;
    QPushButton* editEndpointButton_ = nullptr;
    QPushButton* addDefinitionButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QPushButton* hostButton_ = nullptr;
    QPushButton* openFolderButton_ = nullptr;
    QLabel* messageLine_ = nullptr;
};

}  // namespace musha
