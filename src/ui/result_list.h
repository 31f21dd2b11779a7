// SPDX-License-Identifier: GPL-3.0-or-later
// ResultList: the report list of collated hits: title, size, the hidden address and source columns, and
// the swarm columns 做种, 下载, 日期 and 站点, hidden until the user shows them (list_columns.h). Cells hold GBK text as the core made it; the model converts for display only, and
// only the rows the view paints.
//
//   list->appendRows(rows);                  // in collation order
//   Text address = list->cell(list->selectedRow(), kAddressColumn);
//
// Rows are shown in collation order until asked otherwise: setArrangement merges the rows of the same
// torrent, keeps those the filter words keep, and sorts (see row_arrangement.h, same_torrent.h). Row
// numbers are always those of the rows as shown, so cell() reads what the user sees. clear() also goes
// back to collation order.
#pragma once

#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QTreeView>

#include "results/filter_words.h"
#include "results/same_torrent.h"
#include "results/sort_order.h"
#include "sources/result_row.h"

namespace musha {

// The list's columns, in order: what cell() and the model's indices take. The seeders, leechers and date
// columns show numbers the row carries (an unknown one as an empty cell; the date in local time,
// "2023-11-14 22:13"); the site column shows the source's display name, as the hidden source column holds it.
// These four swarm columns are in the model only while one of them is shown (setSwarmColumns): until then
// the list has its first four columns and nothing more.
enum ResultColumn : int {
    kTitleColumn,
    kSizeColumn,
    kAddressColumn,
    kSourceColumn,
    kSeedersColumn,
    kLeechersColumn,
    kDateColumn,
    kSiteColumn,
    kResultColumnCount
};

class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void clear();
    void append(std::vector<ResultRow> rows);
    // Adds the swarm columns (kSeedersColumn..kSiteColumn) to the model, or takes them away.
    void setSwarmColumns(bool present);
    bool hasSwarmColumns() const { return swarmColumns_; }
    // "" outside the list and for the columns of numbers (seeders, leechers, date); `row` as shown.
    const Text& cell(int row, int column) const;
    // What row `row` as shown stands for, stable while the rows and the merge setting stay: it finds the
    // row again after sorting or filtering. Null outside the list.
    const ResultRow* identity(int row) const;
    // The id of the source the item actions go by: the row's own, or for a merged row that of its first
    // row (whose title and address it shows). "" outside the list.
    const std::string& actingSourceId(int row) const;

    // What is shown: merged when `merge`, then filtered, then sorted.
    struct Arrangement {
        FilterWords filter;
        SortOrder sort;
        bool merge = false;
    };
    void setArrangement(Arrangement arrangement);
    const Arrangement& arrangement() const { return arrangement_; }
    std::size_t listedCount() const;  // rows before the filter: collated, or merged when merging
    std::size_t mergedAway() const { return arrangement_.merge ? merged_.mergedAway : 0; }
    bool arranged() const;  // false: collation order, every row

private:
    const ResultRow& shownRow(int row) const;
    void arrange();

    std::vector<ResultRow> rows_;  // collation order
    Arrangement arrangement_;
    MergedRows merged_;                // while merging: points into rows_
    std::vector<std::size_t> shown_;   // while arranged: indices into rows_, or merged_.rows while merging
    bool swarmColumns_ = false;
};

class ResultList : public QTreeView {
    Q_OBJECT
public:
    explicit ResultList(QWidget* parent);

    void clear();
    void appendRows(std::vector<ResultRow> rows);
    int rowCount() const;
    int selectedRow() const;  // -1 when none is selected; the current row when several are
    Text cell(int row, int column) const;
    // The id of the selected row's source as the item actions take it: a merged row acts as its first
    // row. "" when none is selected.
    std::string selectedSourceId() const;
    bool hasSelection() const;
    // The selected rows, top to bottom.
    std::vector<int> selectedRowNumbers() const;
    // The addresses (kAddressColumn) of the selected rows, top to bottom, one per line; "" when none. An
    // address that is not whole (it holds a blank or a control character, cell_text.h) is left out. Of
    // several rows only download addresses are taken (scheme:…; not a seed identifier), and `withoutAddress`
    // counts the rows left out for having none.
    struct Addresses {
        Text text;
        int withoutAddress = 0;
    };
    Addresses selectedAddresses() const;
    // True when rows are selected and not one of them has a whole address: there is nothing to copy.
    bool selectionHasNoWholeAddress() const;

    const ResultModel& resultModel() const { return model_; }
    // The swarm columns in the model or not (ResultModel::setSwarmColumns); each is then shown or hidden
    // as a column of the view.
    void setSwarmColumns(bool present) { model_.setSwarmColumns(present); }
    bool isColumnShown(int column) const { return column < model_.columnCount() && !isColumnHidden(column); }
    // Starts the vertical scroll bar below the header, where a picture laid over the header leaves it free.
    void keepScrollBarBelowHeader();
    void setArrangement(ResultModel::Arrangement arrangement);

signals:
    void contextMenuWanted(const QPoint& globalPosition);
    void copyWanted();  // Ctrl+C (the platform's copy key) in the list
    void arrangementChanged();
    void cleared();  // the rows are gone and the list is back in collation order

protected:
    // The row menu opens where the mouse is, or for the keyboard (the Menu key, Shift+F10) at the current row.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Space selects the current row (it does not start a keyboard search for a title with a blank); Ctrl+C
    // copies addresses (copyWanted); Shift+F10 and the Menu key open the row menu at the current row.
    void keyPressEvent(QKeyEvent* event) override;
    // Coming in by the keyboard (Tab, a shortcut, the filter's Return) with no row selected, the row the
    // focus stands on (the first when none) is selected: what is seen as current is what Ctrl+C copies.
    void focusInEvent(QFocusEvent* event) override;

private:
    void selectCurrentRow();
    void openMenuAtCurrentRow();

    ResultModel model_;
};

}  // namespace musha
