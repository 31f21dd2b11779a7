// SPDX-License-Identifier: GPL-3.0-or-later
// ListControls: what the user can ask of MainWindow's result list beyond the collated list: sort by a click
// on the header of a column (电影区, 大 小, and the swarm columns 做种, 下载, 日期, 站点 when shown, see
// list_columns.h), a filter field (Ctrl+F or 筛选), merging the rows of the same torrent
// (合并相同资源), handing a magnet address to the desktop's download tool (用下载工具打开), and sorting by
// seeders or date from the row menu (按做种排序, 按日期排序: most seeders or newest first; chosen again, back
// to collation order).
//
//   auto* controls = new ListControls(window, list, headerPicture);   // a child of the window
//   controls->addItemsTo(itemMenu, ListControls::WithDownloadTool);
//   connect(controls, &ListControls::countChanged, bottomLine, ...);
//   controls->openMagnet = [](const QUrl& url) { ... };  // tests: no download tool starts
//
// Nothing changes until asked: the list stays in collation order, the header as drawn, the filter field
// hidden. A new collation goes back to that. While filtering or merging, countChanged says "显示 N / M 条"
// and how many rows were merged, for the window's bottom line. It owns the filter field, the sort mark and
// its menu items; the list, the header picture and the menus stay the window's.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QRect>
#include <QUrl>
#include <QWidget>

#include "results/sort_order.h"
#include "ui/list_columns.h"
#include "ui/result_list.h"

namespace musha {

class ListControls : public QObject {
    Q_OBJECT
public:
    // `window` holds the filter field and answers Ctrl+F; `list` is what is arranged; a click on
    // `headerPicture`, the picture over the list's header, sorts. Which swarm columns are shown is kept
    // in `columnsFile` (none: not kept).
    ListControls(QWidget& window, ResultList& list, QWidget& headerPicture,
                 std::optional<std::filesystem::path> columnsFile = std::nullopt);

    // Adds the items to a row menu, after a separator below the items it has: 用下载工具打开 (offered when
    // a selected row's address is a whole magnet address) when `tool` says so, then 筛选, 合并相同资源,
    // 按做种排序 and 按日期排序.
    enum DownloadTool { WithDownloadTool, WithoutDownloadTool };
    void addItemsTo(QMenu& menu, DownloadTool tool);

    // What 用下载工具打开 hands each selected magnet address to; by default the desktop's handler for
    // magnet: (through xdg-open), whose failure openFailed says.
    std::function<void(const QUrl& magnet)> openMagnet;

    // The header click on `column`: ascending, descending, back to collation order.
    void sortBy(SortColumn column);
    // The menu's sort by seeders or date: descending, or back to collation order when so sorted already.
    void sortFromMenu(SortColumn column);
    void showFilter();
    void hideFilter();  // also clears it
    // The window was resized: the list's whole room, which it gives up the bottom of to the filter field
    // while that is shown. The title column takes what the list grows by (ListColumns::setListWidth).
    void setListRoom(const QRect& room);
    void setMerging(bool merge);
    void openInDownloadTool();

    ListColumns* columns() const { return columns_; }
    QLineEdit* filterField() const { return filter_; }
    QLabel* sortMark() const { return sortMark_; }
    QAction* mergeAction() const { return merge_; }
    QAction* openAction() const { return open_; }
    QAction* filterAction() const { return showFilter_; }
    QAction* sortBySeedersAction() const { return sortBySeeders_; }
    QAction* sortByDateAction() const { return sortByDate_; }

signals:
    // What the bottom line should say of the list: "显示 N / M 条" (and how many rows were merged) while
    // filtering or merging, "" when every row is shown again. Sent whenever the arrangement changes.
    void countChanged(const QString& count);
    // The download tool could not be reached (no xdg-open, no handler for magnet:): a line for the user.
    void openFailed(const QString& why);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeFilter(const QRect& listRoom);  // along the bottom of the list's room
    void createActions();
    std::vector<QUrl> selectedMagnets() const;  // top to bottom
    void applyFilterText();
    void showArrangement();
    void backToCollationOrder();

    ResultList& list_;
    QWidget& headerPicture_;
    ListColumns* columns_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QLabel* sortMark_ = nullptr;
    QAction* open_ = nullptr;
    QAction* showFilter_ = nullptr;
    QAction* merge_ = nullptr;
    QAction* sortBySeeders_ = nullptr;
    QAction* sortByDate_ = nullptr;
    int listHeight_ = 0;  // the list's height without the filter field
};

}  // namespace musha
