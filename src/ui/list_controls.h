// ListControls: what the user can ask of MainWindow's result list beyond the collated list: sort by a click
// on the 电影区 or 大 小 header, a filter field (Ctrl+F or 筛选), merging the rows of the same torrent
// (合并相同资源), and handing a magnet address to the desktop's download tool (用下载工具打开).
//
//   auto* controls = new ListControls(window);          // a child of the window
//   controls->openMagnet = [](const QUrl& url) { ... };  // tests: no download tool starts
//
// Nothing changes until asked: the list stays in collation order, the header as drawn, the filter field
// hidden. A new collation goes back to that. While filtering or merging, the bottom line 透明标签1 says
// "显示 N / M 条" and how many rows were merged.
#pragma once

#include <functional>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QUrl>

#include "results/sort_order.h"

namespace musha {

class MainWindow;

class ListControls : public QObject {
    Q_OBJECT
public:
    explicit ListControls(MainWindow& window);

    // What 用下载工具打开 hands a magnet address to; by default the desktop's handler for magnet:.
    std::function<void(const QUrl& magnet)> openMagnet;

    // The header click on `column`: ascending, descending, back to collation order.
    void sortBy(SortColumn column);
    void showFilter();
    void hideFilter();  // also clears it
    void setMerging(bool merge);
    void openInDownloadTool();

    QLineEdit* filterField() const { return filter_; }
    QLabel* sortMark() const { return sortMark_; }
    QAction* mergeAction() const { return merge_; }
    QAction* openAction() const { return open_; }
    QAction* filterAction() const { return showFilter_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addMenuItems();
    void applyFilterText();
    void showArrangement();
    void backToCollationOrder();

    MainWindow& window_;
    QLineEdit* filter_ = nullptr;
    QLabel* sortMark_ = nullptr;
    QAction* open_ = nullptr;
    QAction* showFilter_ = nullptr;
    QAction* merge_ = nullptr;
    QString bottomLine_;  // what 透明标签1 said before the first count replaced it
    bool countShown_ = false;
};

}  // namespace musha
