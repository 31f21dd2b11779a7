#include "ui/result_list.h"

#include <QContextMenuEvent>
#include <QHeaderView>

#include "ui/artwork.h"
#include "ui/gbk_qstring.h"

namespace musha {

namespace {

const Text kEmpty;

const Text& cellOf(const ResultRow& row, int column) {
    switch (column) {
    case 0: return row.title;
    case 1: return row.size;
    case 2: return row.address;
    case 3: return row.source;
    default: return kEmpty;
    }
}

}  // namespace

int ResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return fromGbk(cellOf(rows_[static_cast<std::size_t>(index.row())], index.column()));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (index.column() == 1 ? Qt::AlignHCenter : Qt::AlignLeft));
    return {};
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const kCaptions[] = {"电影区", "大 小", "地址", "引擎"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 3) return {};
    return QString::fromUtf8(kCaptions[section]);
}

void ResultModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void ResultModel::append(const std::vector<ResultRow>& rows) {
    if (rows.empty()) return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    endInsertRows();
}

const Text& ResultModel::cell(int row, int column) const {
    if (row < 0 || row >= rowCount()) return kEmpty;
    return cellOf(rows_[static_cast<std::size_t>(row)], column);
}

ResultList::ResultList(QWidget* parent) : QTreeView(parent) {
    setModel(&model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);  // keeps tens of thousands of rows fast
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setFont(artwork::listFont());
    QHeaderView* columns = header();
    columns->setMinimumSectionSize(0);
    columns->setStretchLastSection(false);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    const int widths[] = {540, 100, 0, 0};
    for (int column = 0; column < 4; ++column) columns->resizeSection(column, widths[column]);
    columns->setDefaultAlignment(Qt::AlignCenter);
}

void ResultList::clear() { model_.clear(); }

void ResultList::appendRows(const std::vector<ResultRow>& rows) { model_.append(rows); }

int ResultList::rowCount() const { return model_.rowCount(); }

int ResultList::selectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.front().row();
}

Text ResultList::cell(int row, int column) const { return model_.cell(row, column); }

void ResultList::contextMenuEvent(QContextMenuEvent* event) { emit contextMenuWanted(event->globalPos()); }

}  // namespace musha
