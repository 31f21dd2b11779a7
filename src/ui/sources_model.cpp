// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sources_model.h"

#include <QBrush>
#include <QColor>

#include "net/secret_free_address.h"
#include "ui/gbk_qstring.h"
#include "ui/local_date.h"
#include "ui/outcome_ink.h"

namespace musha {

namespace {

// A failed result is marked as the window's status panel marks it; a test the user stopped is no failure.
bool resultIsFailure(const SourceOutcome& outcome) {
    // Uses the same test as the status panel, but a Stopped outcome is never drawn as a failure.
    return isMarkedFailed(outcome) && outcome.kind != OutcomeKind::Stopped;
}

QString sourceKindText(SourceKind kind) {
    switch (kind) {
        case SourceKind::BuiltIn: return QString::fromUtf8("内置");
        case SourceKind::DefinitionFile: return QString::fromUtf8("定义文件");
        // Torznab breaks out to the return below, so every kind returns a caption.
        case SourceKind::Torznab: break;
    }
    return QStringLiteral("Torznab");
}

// Seconds since the epoch, the unit localDateText takes.
std::int64_t backOffSeconds(std::chrono::system_clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
}

}  // namespace

SourceKind kindOf(const Source& source) {
    // The answer kind is checked before the origin, so a Torznab source is Torznab wherever it was
    // defined.
    if (source.definition->answer == AnswerKind::Torznab) return SourceKind::Torznab;
    return source.definition->origin == kBuiltInOrigin ? SourceKind::BuiltIn : SourceKind::DefinitionFile;
}

std::string shownAddress(const Source& source) {
    if (kindOf(source) == SourceKind::Torznab) {
        // The endpoint's path stands between "{site}" and the query its searches add.
        const std::string& search = source.definition->newSearch.address;
        const std::size_t query = search.find('?');
        // The "{site}" prefix means the '?' can only come at index 6 or later, so query - 6 cannot
        // wrap. With no '?', npos keeps the rest of the address.
        const std::string path = search.starts_with("{site}") ? search.substr(6, query == std::string::npos ? query : query - 6) : "";
        return secretFreeAddress(source.site() + path);
    }
    return source.siteScheme() == "https" ? "https://" + source.host : source.host;
}

SourcesModel::SourcesModel(QObject* parent) : QAbstractTableModel(parent) {}

// Only the rows are rebuilt; results_ is keyed by id, so a source keeps its last result through a
// reload even if its row moves.
void SourcesModel::setConfiguration(const SiteConfig& config, bool switchable) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(config.sources.size());
    for (const Source& source : config.sources) {
        rows_.push_back(Row{.id = source.id(),
                            .name = fromGbk(source.name()),
                            .kind = kindOf(source),
                            .origin = QString::fromStdString(source.definition->origin),
                            .address = QString::fromStdString(shownAddress(source)),
                            .enabled = source.enabled});
    }
    switchable_ = switchable;
    // Back-off is read again inside the reset so that it covers the new rows' ids.
    readBackOff();
    endResetModel();
}

void SourcesModel::setSwitchable(bool switchable) {
    switchable_ = switchable;
    // Only the Enabled column changes (its flags), and an empty table has nothing to refresh.
    if (rowCount() > 0) emit dataChanged(index(0, Enabled), index(rowCount() - 1, Enabled));
}

void SourcesModel::setOutcomes(const SourceCatalog& searched, const std::vector<std::optional<SourceOutcome>>& outcomes) {
    // Walks the catalog and the outcomes in step, stopping at the shorter one. Results are stored
    // by id, so a source missing from the table still gets an entry.
    for (std::size_t place = 0; place < searched.size() && place < outcomes.size(); ++place) {
        // A source with no outcome keeps the one it had.
        if (!outcomes[place]) continue;
        Result& result = results_[searched[place].id()];
        if (result.testing) continue;  // a test under way gives the newer result
        result = Result{.outcome = outcomes[place]};
    }
    readBackOff();
    // With no rows the range is 0..-1, which resultsChanged ignores.
    resultsChanged(0, rowCount() - 1);
}

void SourcesModel::setBackOff(std::shared_ptr<const BackOff> backOff) {
    backOff_ = std::move(backOff);
    readBackOff();
    resultsChanged(0, rowCount() - 1);
}

void SourcesModel::readBackOff() {
    // Cleared first, so that ids no longer in the table or no longer backed off drop out.
    skippedUntil_.clear();
    if (!backOff_) return;
    for (const Row& row : rows_)
        if (const auto until = backOff_->skippedUntil(row.id)) skippedUntil_.emplace(row.id, *until);
}

void SourcesModel::setTesting(const std::string& id) {
    // Only the mark is set; the old outcome stays and returns if the test ends without a result
    // for this id.
    results_[id].testing = true;
    if (const auto row = rowOf(id)) resultsChanged(*row, *row);
}

void SourcesModel::setProbe(const std::string& id, const SourceProbe& probe) {
    // Replaces the whole entry, including the request line shown in the tooltip.
    results_[id] = Result{.outcome = probe.outcome, .request = probe.request};
    if (const auto row = rowOf(id)) resultsChanged(*row, *row);
}

void SourcesModel::clearTesting() {
    // Clears the mark on every stored result, including ids whose test never reported.
    for (auto& [id, result] : results_) result.testing = false;
    resultsChanged(0, rowCount() - 1);
}

void SourcesModel::resultsChanged(int firstRow, int lastRow) {
    if (firstRow > lastRow) return;
    // Refreshes the columns from LastResult to BackedOffUntil, which relies on those two being the
    // last in the Column order.
    emit dataChanged(index(firstRow, LastResult), index(lastRow, BackedOffUntil));
}

std::optional<int> SourcesModel::rowOf(std::string_view id) const {
    // A linear scan; the first row with the id wins.
    for (std::size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row].id == id) return static_cast<int>(row);
    return std::nullopt;
}

// at() throws on a row out of range instead of reading past the end.
std::string SourcesModel::idAt(int row) const { return rows_.at(static_cast<std::size_t>(row)).id; }

SourceKind SourcesModel::kindAt(int row) const { return rows_.at(static_cast<std::size_t>(row)).kind; }

QString SourcesModel::resultText(const Row& row) const {
    const auto found = results_.find(row.id);
    if (found == results_.end()) return {};
    const Result& result = found->second;
    // The testing mark takes precedence over any stored outcome.
    if (result.testing) return QString::fromUtf8("测试中…");
    if (!result.outcome) return {};
    const SourceOutcome& outcome = *result.outcome;
    // Rows and time in the table's words; any other end as the one line musha-cli and the status panel give.
    if (outcome.gaveRows()) return QString::fromUtf8("%1 条 · %2 ms").arg(outcome.count).arg(outcome.ms);
    return QString::fromStdString(describeOutcome(outcome));
}

QString SourcesModel::resultTip(const Row& row) const {
    const auto found = results_.find(row.id);
    // Ignores the testing mark, so the tooltip and detail line keep the previous outcome during a
    // test.
    if (found == results_.end() || !found->second.outcome) return {};
    const Result& result = found->second;
    QStringList lines{QString::fromStdString(describeOutcome(*result.outcome))};
    if (const std::string hint = outcomeHint(*result.outcome); !hint.empty()) lines << QString::fromStdString(hint);
    if (!result.request.empty()) lines << QString::fromStdString(result.request);
    return lines.join('\n');
}

QString SourcesModel::detailOf(int row) const {
    // Out-of-range rows, including -1 from an invalid index, give an empty detail.
    if (row < 0 || row >= rowCount()) return {};
    const Row& shown = rows_[static_cast<std::size_t>(row)];
    QString detail = shown.name + QStringLiteral(" (") + QString::fromStdString(shown.id) + QStringLiteral(")：");
    const QString tip = resultTip(shown);
    detail += tip.isEmpty() ? QString::fromUtf8("还没有搜索或测试结果") : tip;
    if (const auto until = skippedUntil_.find(shown.id); until != skippedUntil_.end())
        detail += QString::fromUtf8("\n退避中，暂停至 ") + localDateText(backOffSeconds(until->second));
    return detail;
}

int SourcesModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SourcesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant SourcesModel::data(const QModelIndex& index, int role) const {
    // The id role is answered for any column, before the column matters.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    if (role == kIdRole) return QString::fromStdString(row.id);
    const auto column = static_cast<Column>(index.column());
    if (role == Qt::CheckStateRole && column == Enabled) return row.enabled ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::ForegroundRole && column == LastResult) {
        const auto found = results_.find(row.id);
        // Drawn red only for a finished result that counts as a failure; a test under way is never
        // red.
        if (found != results_.end() && !found->second.testing && found->second.outcome &&
            resultIsFailure(*found->second.outcome))
            return QBrush(kFailedInk);
        return {};
    }
    if (role == Qt::ToolTipRole) {
        switch (column) {
            case Kind: return row.origin;
            case Host: return row.address;
            case LastResult: return resultTip(row);
            default: return {};
        }
    }
    if (role != Qt::DisplayRole) return {};
    switch (column) {
        // The Enabled column shows only its check box, with no text.
        case Enabled: return {};
        case Name: return row.name;
        case Id: return QString::fromStdString(row.id);
        case Kind: return sourceKindText(row.kind);
        case Host: return row.address;
        case LastResult: return resultText(row);
        case BackedOffUntil: {
            const auto until = skippedUntil_.find(row.id);
            return until == skippedUntil_.end() ? QString() : localDateText(backOffSeconds(until->second));
        }
        // Listed so that the switch names every enumerator; it is never a real column.
        case ColumnCount: break;
    }
    return {};
}

QVariant SourcesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    // The captions must stay in the same order as the Column enumerators they are indexed by.
    static const char* const kCaptions[ColumnCount] = {"启用", "名称", "id", "类型", "主机或地址", "上次结果", "暂停至"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(kCaptions[section]) : QVariant();
}

Qt::ItemFlags SourcesModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The check box becomes user-checkable only while the dialog can save the switch.
    if (index.isValid() && index.column() == Enabled && switchable_) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool SourcesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != Enabled || role != Qt::CheckStateRole || !switchable_) return false;
    const Row& row = rows_.at(static_cast<std::size_t>(index.row()));
    // The state a click asks for; a click that leaves it unchanged emits nothing.
    const bool enabled = static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked;
    if (enabled != row.enabled) emit switchWanted(QString::fromStdString(row.id), enabled);
    // Always false, so the row keeps its old state; it changes only when the written configuration
    // is read back and setConfiguration rebuilds the rows.
    return false;
}

}  // namespace musha
