// SPDX-License-Identifier: GPL-3.0-or-later
// What the buttons of the sources dialog do: test, add and remove sources, set a host, open the folder.
#include <filesystem>
#include <system_error>

#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include "config/definition_import.h"
#include "config/source_removal.h"
#include "net/address_rules.h"
#include "ui/source_probe_run.h"
#include "ui/sources_dialog.h"
#include "ui/sources_model.h"

namespace musha {

namespace {

// What a Torznab endpoint's source id starts with; the rest is its name in [torznab.<name>].
constexpr std::string_view kTorznabSourcePrefix = "torznab-";

// Strips the prefix, e.g. "torznab-local" gives "local"; an id without the prefix is returned
// whole.
std::string torznabEndpointNameOf(const std::string& sourceId) {
    return sourceId.starts_with(kTorznabSourcePrefix) ? sourceId.substr(kTorznabSourcePrefix.size()) : sourceId;
}

// Decodes a path's bytes with the local file-name encoding, the inverse of the QFile::encodeName
// call in addDefinitionFile.
QString pathText(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace

void SourcesDialog::switchSource(const QString& id, bool enabled) {
    const QString what = QString::fromUtf8(enabled ? "启用来源 %1" : "关闭来源 %1").arg(id);
    // Reloads only when the file changed. A refused or no-op write leaves the check box as it was,
    // because the model never changes a row by itself.
    if (write({ConfigEdit::switchSource(id.toStdString(), enabled)}, what).value_or(false)) configurationChanged();
}

void SourcesDialog::testSelected() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty() || probeRun_->running()) return;
    // The model's rows are the configuration's sources in its order.
    std::vector<std::size_t> places;
    for (const int row : rows) {
        // A row's index is the source's place in config_.sources, which is the list probeSources
        // tests.
        places.push_back(static_cast<std::size_t>(row));
        // Marks the row as under test, so a search outcome arriving meanwhile does not replace it
        // (see SourcesModel::setOutcomes).
        model_->setTesting(model_->idAt(row));
    }
    // The counters belong to this run; probed and testFinished advance and report them.
    testsAsked_ = static_cast<int>(places.size());
    testsDone_ = 0;
    testsWithRows_ = 0;
    testProgress_->setRange(0, testsAsked_);
    testProgress_->setValue(0);
    testProgress_->show();
    const QString keyword = keywordBox_->text().trimmed();
    // An empty or all-space keyword falls back to "ubuntu". The configuration is passed by value,
    // so the test is not affected by later edits to config_.
    probeRun_->start(config_, std::move(places), (keyword.isEmpty() ? QStringLiteral("ubuntu") : keyword).toStdString());
    say(QString::fromUtf8("正在测试 %1 个来源…").arg(testsAsked_));
    // running() is now true, so Test is disabled and Stop enabled.
    updateActions();
    showDetail();
}

void SourcesDialog::stopTest() {
    probeRun_->stop();
    // Stop is disabled at once; the sources not yet ended still report in, as Stopped, before
    // finished arrives.
    stopButton_->setEnabled(false);
    say(QString::fromUtf8("正在停止测试…"));
}

void SourcesDialog::probed(const QString& id, const SourceProbe& probe) {
    model_->setProbe(id.toStdString(), probe);
    // Each result moves the bar one step toward testsAsked_.
    testProgress_->setValue(++testsDone_);
    if (probe.outcome.gaveRows()) ++testsWithRows_;
    showDetail();
}

void SourcesDialog::testFinished() {
    // Drops every testing mark; a source that never reported shows its earlier outcome again.
    model_->clearTesting();
    // Reports how many sources gave rows, e.g. 2 of 5.
    say(QString::fromUtf8("测试结束：%1 个来源中 %2 个得到结果").arg(testsAsked_).arg(testsWithRows_));
    updateActions();
    showDetail();
}

void SourcesDialog::addEndpoint() {
    // Does nothing until the window sets editTorznabEndpoint.
    if (editTorznabEndpoint) editTorznabEndpoint(std::nullopt);
}

void SourcesDialog::editEndpoint() {
    const std::optional<int> row = singleSelectedRow();
    if (!row || model_->kindAt(*row) != SourceKind::Torznab || !editTorznabEndpoint) return;
    editTorznabEndpoint(torznabEndpointNameOf(model_->idAt(*row)));
}

void SourcesDialog::addDefinitionFile() {
    // Public and callable from the first-run screen, so it checks writable() itself instead of
    // relying on the disabled button.
    if (!writable()) return;
    const QString chosen = chooseDefinitionFile();
    if (chosen.isEmpty()) return;
    const DefinitionImport added =
        importDefinitionFile(QFile::encodeName(chosen).toStdString(), userSourcesFolder(place_, config_), config_);
    if (!added.problem.empty()) {
        sayProblem(QString::fromUtf8("没有添加定义文件：") + QString::fromStdString(added.problem));
        return;
    }
    // Reloads first so that the new source has a row before showSource looks it up.
    configurationChanged();
    say(QString::fromUtf8(added.replacesBuiltIn ? "已添加 %1，它替换了同 id 的内置来源" : "已添加 %1")
            .arg(pathText(added.copiedTo)));
    showSource(added.id);
}

void SourcesDialog::removeSelected() {
    const std::optional<int> row = singleSelectedRow();
    if (!row || !writable()) return;
    switch (model_->kindAt(*row)) {
        case SourceKind::DefinitionFile: removeDefinitionFile(*row); break;
        case SourceKind::Torznab: removeEndpoint(*row); break;
        // Built-in sources have nothing to remove.
        case SourceKind::BuiltIn: break;
    }
}

void SourcesDialog::removeDefinitionFile(int row) {
    const std::string id = model_->idAt(row);
    // The source's place in config_ matches the row, and its definition's origin is the copied
    // file's path.
    const std::string file = config_.sources.at(static_cast<std::size_t>(row)).definition->origin;
    QString question = QString::fromUtf8("删除来源「%1」的定义文件？\n%2").arg(rowName(row), pathText(file));
    // When a built-in source shares the id, removing the file brings the built-in definition back,
    // and the question says so.
    if (sourceWithId(builtinCatalog(), id)) question += QString::fromUtf8("\n删除后用回内置的定义。");
    if (!confirm(question)) return;
    // The keys naming the source go first: a key naming a source that is not there stops the file reading.
    const std::vector<ConfigEdit> edits = sourceRemovalEdits(config_, id);
    // A refused write (nullopt) stops here, before the file is deleted. A write that changed
    // nothing (false) goes on to the deletion.
    if (!edits.empty() && !write(edits, QString::fromUtf8("删除来源 %1").arg(QString::fromStdString(id)))) return;
    std::error_code error;
    // The error_code overload reports failure instead of throwing.
    std::filesystem::remove(file, error);
    // Reloads even when the deletion failed, because the keys may already have been written.
    configurationChanged();
    if (error)
        sayProblem(QString::fromUtf8("没有删除 %1：").arg(pathText(file)) + QString::fromStdString(error.message()));
    else
        say(QString::fromUtf8("已删除 %1").arg(pathText(file)));
}

void SourcesDialog::removeEndpoint(int row) {
    const std::string name = torznabEndpointNameOf(model_->idAt(row));
    const QString table = QStringLiteral("[torznab.%1]").arg(QString::fromStdString(name));
    if (!confirm(QString::fromUtf8("删除 Torznab 端点「%1」？\n配置文件里的 %2 会被删除。").arg(rowName(row), table))) return;
    // endpointRemovalEdits builds the edits for the [torznab.<name>] table; the dialog reloads and
    // reports only when the file really changed.
    if (write(endpointRemovalEdits(config_, name), QString::fromUtf8("删除端点 %1").arg(table)).value_or(false)) {
        configurationChanged();
        say(QString::fromUtf8("已删除 %1").arg(table));
    }
}

void SourcesDialog::setHostOfSelected() {
    const std::optional<int> row = singleSelectedRow();
    // Torznab endpoints are excluded, as their address is not set under [sites].
    if (!row || !writable() || model_->kindAt(*row) == SourceKind::Torznab) return;
    const Source& source = config_.sources.at(static_cast<std::size_t>(*row));
    QInputDialog ask(this);
    ask.setObjectName(QStringLiteral("hostDialog"));
    ask.setWindowTitle(QString::fromUtf8("主机"));
    ask.setLabelText(QString::fromUtf8("「%1」的主机，写入 [sites] 的 %2：\nhost[:port] 或 https://host[:port]；留空则用定义里的主机（%3）")
                         .arg(rowName(*row), QString::fromStdString(source.id()),
                              QString::fromStdString(source.definition->host)));
    ask.setTextValue(QString::fromStdString(shownAddress(source)));
    ask.setOkButtonText(QString::fromUtf8("保存"));
    ask.setCancelButtonText(QString::fromUtf8("取消"));
    if (ask.exec() != QDialog::Accepted) return;
    // An empty answer removes the [sites] key, so the definition's own host applies again.
    const std::string written = ask.textValue().trimmed().toStdString();
    if (!written.empty())
        if (const auto problem = siteHostProblem(written)) {
            sayProblem(QString::fromUtf8("主机没有保存：sites.%1: ").arg(QString::fromStdString(source.id())) +
                       QString::fromStdString(*problem));
            return;
        }
    const ConfigEdit edit = written.empty() ? ConfigEdit::removeKey({"sites"}, source.id())
                                            : ConfigEdit::setString({"sites"}, source.id(), written);
    if (write({edit}, QString::fromUtf8("设置 %1 的主机").arg(QString::fromStdString(source.id()))).value_or(false))
        configurationChanged();
}

void SourcesDialog::openSourcesFolder() {
    const std::string folder = userSourcesFolder(place_, config_);
    // An empty folder means no configuration folder could be found.
    if (folder.empty()) {
        sayProblem(QString::fromUtf8("没有来源文件夹：HOME 与 XDG_CONFIG_HOME 都未设置"));
        return;
    }
    std::error_code error;
    // If existence cannot be checked, this is false and the folder is created, which then reports
    // the error.
    if (!std::filesystem::exists(folder, error)) {
        // Made only where changes are saved: the demo leaves the user's folders as they are.
        if (!place_.writable()) {
            say(QString::fromUtf8("来源文件夹还不存在：%1").arg(pathText(folder)));
            return;
        }
        // Creates every missing parent as well.
        std::filesystem::create_directories(folder, error);
        if (error) {
            sayProblem(QString::fromUtf8("无法建立来源文件夹 %1：").arg(pathText(folder)) +
                       QString::fromStdString(error.message()));
            return;
        }
    }
    openLocation(QUrl::fromLocalFile(pathText(folder)));
}

bool SourcesDialog::confirm(const QString& question) {
    QMessageBox box(QMessageBox::Question, QString::fromUtf8("确认删除"), question, QMessageBox::NoButton, this);
    QPushButton* remove = box.addButton(QString::fromUtf8("删除(&R)"), QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(QString::fromUtf8("取消"), QMessageBox::RejectRole);
    // Cancel is the default, so Enter keeps the source; only a click on 删除 returns true.
    box.setDefaultButton(keep);
    box.exec();
    return box.clickedButton() == remove;
}

}  // namespace musha
