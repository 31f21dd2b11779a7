// ResultList: the four-column report list of collated hits (title, size, and the hidden address and
// source columns). Cells hold GBK text as the core made it; the model converts for display only.
//
//   list->appendRows(rows);                  // in collation order
//   Text address = list->cell(list->selectedRow(), 2);
#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QTreeView>

#include "core/result_row.h"

namespace musha {

class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void clear();
    void append(const std::vector<ResultRow>& rows);
    const Text& cell(int row, int column) const;  // "" outside the list

private:
    std::vector<ResultRow> rows_;
};

class ResultList : public QTreeView {
    Q_OBJECT
public:
    explicit ResultList(QWidget* parent);

    void clear();
    void appendRows(const std::vector<ResultRow>& rows);
    int rowCount() const;
    int selectedRow() const;  // -1 when none is selected
    Text cell(int row, int column) const;

signals:
    void contextMenuWanted(const QPoint& globalPosition);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ResultModel model_;
};

}  // namespace musha
