// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/result_list.h"

#include <algorithm>
#include <unordered_set>

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStringList>

#include "results/row_arrangement.h"
#include "text/cell_text.h"
#include "ui/artwork.h"
#include "ui/gbk_qstring.h"
#include "ui/local_date.h"

namespace musha {

namespace {

const Text kEmpty;

// A download address names its scheme ("magnet:", "http:", "ed2k:", ...); a seed identifier does not.
bool isDownloadAddress(const Text& address) {
    const std::size_t colon = address.find(':');
    if (colon == Text::npos || colon == 0) return false;
    return std::all_of(address.begin(), address.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
               c == '.';
    });
}

const Text& cellOf(const ResultRow& row, int column) {
    switch (column) {
    case kTitleColumn: return row.title;
    case kSizeColumn: return row.size;
    case kAddressColumn: return row.address;
    case kSourceColumn:
    case kSiteColumn: return row.source;
    default: return kEmpty;
    }
}

// The row's tooltip: the cell's text, then what the row tells beside its columns — its source or sources
// (a merged row names every one), size, seeders and leechers and date when its source gave them.
QString tooltipOf(const ResultRow& row, int column) {
    QString tip = fromGbk(cellOf(row, column));
    tip += QStringLiteral("\n") + QString::fromUtf8("来源：") + fromGbk(row.source);
    tip += QStringLiteral("\n") + QString::fromUtf8("大小：") + fromGbk(row.size);
    QStringList peers;
    if (row.seeders) peers << QString::fromUtf8("做种 %1").arg(*row.seeders);
    if (row.leechers) peers << QString::fromUtf8("下载 %1").arg(*row.leechers);
    if (!peers.isEmpty()) tip += QStringLiteral("\n") + peers.join(QString::fromUtf8("，"));
    if (row.published)
        tip += QStringLiteral("\n") + QString::fromUtf8("发布：") + localDateText(*row.published);
    return tip;
}

// A cell of the swarm columns: a count, the date in local time to the minute, or empty when unknown.
QVariant numberCell(const ResultRow& row, int column) {
    const std::optional<std::int64_t>& number =
        column == kSeedersColumn ? row.seeders : column == kLeechersColumn ? row.leechers : row.published;
    if (!number) return QString();
    if (column != kDateColumn) return QString::number(*number);
    return localDateText(*number);
}

bool isNumberColumn(int column) {
    return column == kSeedersColumn || column == kLeechersColumn || column == kDateColumn;
}

}  // namespace

int ResultModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(arranged() ? shown_.size() : rows_.size());
}

int ResultModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return swarmColumns_ ? kResultColumnCount : kSeedersColumn;
}

void ResultModel::setSwarmColumns(bool present) {
    if (present == swarmColumns_) return;
    if (present)
        beginInsertColumns({}, kSeedersColumn, kResultColumnCount - 1);
    else
        beginRemoveColumns({}, kSeedersColumn, kResultColumnCount - 1);
    swarmColumns_ = present;
    if (present)
        endInsertColumns();
    else
        endRemoveColumns();
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    if (role == Qt::DisplayRole) {
        if (isNumberColumn(index.column())) return numberCell(shownRow(index.row()), index.column());
        return fromGbk(cellOf(shownRow(index.row()), index.column()));
    }
    if (role == Qt::ToolTipRole) return tooltipOf(shownRow(index.row()), index.column());
    if (role == Qt::TextAlignmentRole) {
        const bool centred = index.column() == kSizeColumn || isNumberColumn(index.column());
        const Qt::Alignment across = centred ? Qt::AlignHCenter : Qt::AlignLeft;
        return QVariant::fromValue(Qt::AlignVCenter | across);
    }
    return {};
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const kCaptions[kResultColumnCount] = {"电影区", "大 小", "地址", "引擎",
                                                              "做种",   "下载",  "日期", "站点"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    return QString::fromUtf8(kCaptions[section]);
}

void ResultModel::clear() {
    beginResetModel();
    merged_ = {};
    rows_.clear();
    arrangement_ = {};
    shown_.clear();
    endResetModel();
}

void ResultModel::append(std::vector<ResultRow> rows) {
    if (rows.empty()) return;
    if (arranged()) {
        beginResetModel();
        rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        if (arrangement_.merge) merged_ = mergeSameTorrent(rows_);
        arrange();
        endResetModel();
        return;
    }
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    // A whole collation arrives at once into an empty list: taken over, not copied.
    if (rows_.empty())
        rows_ = std::move(rows);
    else
        rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

const Text& ResultModel::cell(int row, int column) const {
    if (row < 0 || row >= rowCount()) return kEmpty;
    return cellOf(shownRow(row), column);
}

const ResultRow* ResultModel::identity(int row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    return &shownRow(row);
}

const std::string& ResultModel::actingSourceId(int row) const {
    static const std::string kNoSource;
    if (row < 0 || row >= rowCount()) return kNoSource;
    return shownRow(row).sourceId;  // a merged row carries its first row's
}

void ResultModel::setArrangement(Arrangement arrangement) {
    const bool mergeChanged = arrangement.merge != arrangement_.merge;
    beginResetModel();
    arrangement_ = std::move(arrangement);
    if (mergeChanged) merged_ = arrangement_.merge ? mergeSameTorrent(rows_) : MergedRows{};
    arrange();
    endResetModel();
}

std::size_t ResultModel::listedCount() const { return arrangement_.merge ? merged_.rows.size() : rows_.size(); }

const ResultRow& ResultModel::shownRow(int row) const {
    const auto index = static_cast<std::size_t>(row);
    if (!arranged()) return rows_[index];
    return arrangement_.merge ? *merged_.rows[shown_[index]] : rows_[shown_[index]];
}

bool ResultModel::arranged() const {
    return arrangement_.merge || !arrangement_.filter.empty() || arrangement_.sort.column != SortColumn::None;
}

// Called between beginResetModel and endResetModel, with merged_ up to date.
void ResultModel::arrange() {
    shown_.clear();
    if (arrangement_.merge)
        shown_ = arrangeRows(merged_.rows, arrangement_.filter, arrangement_.sort);
    else if (arranged())
        shown_ = arrangeRows(rows_, arrangement_.filter, arrangement_.sort);
}

ResultList::ResultList(QWidget* parent) : QTreeView(parent) {
    setModel(&model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);  // keeps tens of thousands of rows fast
    setSelectionMode(QAbstractItemView::ExtendedSelection);  // Ctrl and Shift clicks select several rows
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setFont(artwork::listFont());
    QHeaderView* columns = header();
    columns->setMinimumSectionSize(0);
    columns->setStretchLastSection(false);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    // The address and the source are kept in hidden columns; the swarm columns are not there until the
    // user shows one (list_columns.h).
    const int widths[kSeedersColumn] = {540, 100, 0, 0};
    for (int column = 0; column < kSeedersColumn; ++column) columns->resizeSection(column, widths[column]);
    columns->setDefaultAlignment(Qt::AlignCenter);
}

void ResultList::clear() {
    model_.clear();
    emit cleared();
}

void ResultList::appendRows(std::vector<ResultRow> rows) { model_.append(std::move(rows)); }

void ResultList::setArrangement(ResultModel::Arrangement arrangement) {
    // Sorted or filtered, the selected rows stay selected wherever the new order puts them, as long as they
    // are shown. Merging or unmerging makes other rows: the selection goes with it.
    std::unordered_set<const ResultRow*> selected;
    const ResultRow* current = nullptr;
    if (arrangement.merge == model_.arrangement().merge) {
        for (int row : selectedRowNumbers()) selected.insert(model_.identity(row));
        current = model_.identity(currentIndex().row());
    }
    model_.setArrangement(std::move(arrangement));
    if (!selected.empty() || current != nullptr) {
        QItemSelection again;
        QModelIndex currentAgain;
        for (int row = 0; row < model_.rowCount(); ++row) {
            const ResultRow* shown = model_.identity(row);
            if (selected.contains(shown)) again.select(model_.index(row, 0), model_.index(row, model_.columnCount() - 1));
            if (shown == current) currentAgain = model_.index(row, 0);
        }
        if (currentAgain.isValid()) selectionModel()->setCurrentIndex(currentAgain, QItemSelectionModel::NoUpdate);
        selectionModel()->select(again, QItemSelectionModel::ClearAndSelect);
        if (currentAgain.isValid()) scrollTo(currentAgain);
    }
    emit arrangementChanged();
}

void ResultList::keepScrollBarBelowHeader() {
    // A blank of the header's height above the bar, in the bar's own column.
    auto* blank = new QWidget(this);
    blank->setObjectName("scrollBarTop");
    blank->setFixedHeight(header()->minimumHeight());  // the header's fixed height
    addScrollBarWidget(blank, Qt::AlignTop);
}

int ResultList::rowCount() const { return model_.rowCount(); }

int ResultList::selectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty()) return -1;
    if (selected.size() > 1 && selectionModel()->isRowSelected(currentIndex().row(), {})) return currentIndex().row();
    return selected.front().row();
}

std::vector<int> ResultList::selectedRowNumbers() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

ResultList::Addresses ResultList::selectedAddresses() const {
    const std::vector<int> rows = selectedRowNumbers();
    Addresses addresses;
    bool first = true;
    for (int row : rows) {
        const Text& address = model_.cell(row, kAddressColumn);
        if (!isWholeAddress(address)) continue;  // a paste into a shell would run what follows its blank
        if (rows.size() > 1 && !isDownloadAddress(address)) {
            ++addresses.withoutAddress;  // a seed identifier: no download tool takes it
            continue;
        }
        if (!first) addresses.text += '\n';
        addresses.text += address;
        first = false;
    }
    return addresses;
}

bool ResultList::selectionHasNoWholeAddress() const {
    const QModelIndexList selected = selectionModel()->selectedRows();
    return !selected.isEmpty() && std::none_of(selected.begin(), selected.end(), [this](const QModelIndex& index) {
        return isWholeAddress(model_.cell(index.row(), kAddressColumn));
    });
}

Text ResultList::cell(int row, int column) const { return model_.cell(row, column); }

std::string ResultList::selectedSourceId() const { return model_.actingSourceId(selectedRow()); }

bool ResultList::hasSelection() const { return selectionModel()->hasSelection(); }

void ResultList::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Keyboard) {
        openMenuAtCurrentRow();
        return;
    }
    emit contextMenuWanted(event->globalPos());
}

void ResultList::keyPressEvent(QKeyEvent* event) {
    // The view's own copy would take the title of the current cell; the list copies addresses.
    if (event->matches(QKeySequence::Copy)) {
        emit copyWanted();
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        openMenuAtCurrentRow();
        event->accept();
        return;
    }
    // The view would select the current row and then search for a title that starts with a blank, moving
    // away from it; Space only selects (Ctrl+Space adds or takes away the current row).
    if (event->key() == Qt::Key_Space && (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier)) {
        const QModelIndex current = currentIndex();
        if (current.isValid()) {
            const auto how = modifiers == Qt::ControlModifier ? QItemSelectionModel::Toggle
                                                               : QItemSelectionModel::ClearAndSelect;
            selectionModel()->select(current, how | QItemSelectionModel::Rows);
        }
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ResultList::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);  // sets the first row current when none is
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        if (!selectionModel()->hasSelection()) selectCurrentRow();
        break;
    default: break;  // a click selects for itself; coming back to the window or from a menu changes nothing
    }
}

void ResultList::selectCurrentRow() {
    QModelIndex current = currentIndex();
    if (!current.isValid()) current = model_.index(0, 0);
    if (!current.isValid()) return;
    selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ResultList::openMenuAtCurrentRow() {
    if (!selectionModel()->hasSelection()) selectCurrentRow();
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;  // no rows: no row menu
    scrollTo(current);
    const QRect row = visualRect(current);
    emit contextMenuWanted(viewport()->mapToGlobal(QPoint(row.left() + 20, row.bottom())));
}

}  // namespace musha
