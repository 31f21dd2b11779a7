// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/list_controls.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>

#include "text/cell_text.h"
#include "ui/desktop_opener.h"
#include "ui/gbk_qstring.h"

namespace musha {

namespace {

QString utf8(const char* text) { return QString::fromUtf8(text); }

// Where the sort mark stands on the header picture: after the 电影区 caption, or near the right end of
// another column's caption.
constexpr QPoint kTitleMark{58, 2};
constexpr int kMarkFromRightEnd = 27;        // the size column: beside the centred "大 小"
constexpr int kNarrowMarkFromRightEnd = 14;  // a swarm column

// Only whole magnet addresses are handed to the download tool: never a web or file address a site wrote,
// nor one with a blank in it.
bool isMagnetAddress(const Text& cell) {
    const QString address = fromGbk(cell);
    return address.startsWith(utf8("magnet:?"), Qt::CaseInsensitive) && QUrl(address).scheme() == utf8("magnet") &&
           isWholeAddress(cell);
}

}  // namespace

ListControls::ListControls(QWidget& window, ResultList& list, QWidget& headerPicture,
                           std::optional<std::filesystem::path> columnsFile)
    : QObject(&window), list_(list), headerPicture_(headerPicture) {
    setObjectName("ListControls");
    openMagnet = [this](const QUrl& magnet) {
        openWithDesktopHandler(magnet, this, [this](const QString& why) { emit openFailed(why); });
    };

    // The filter field stands where the list's last rows were: the list gives up that space while the field
    // is shown, so no row is covered. Neither the header nor a button is.
    filter_ = new QLineEdit(&window);
    filter_->setObjectName(utf8("筛选框"));
    placeFilter(list.geometry());
    listHeight_ = list.height();
    filter_->setPlaceholderText(utf8("筛选：标题含有的词，-词 排除；Esc 关闭"));
    filter_->hide();
    connect(filter_, &QLineEdit::textChanged, this, &ListControls::applyFilterText);
    // Return in the field keeps the filter and goes to the rows it left; it does not start a search.
    filter_->installEventFilter(this);
    connect(filter_, &QLineEdit::returnPressed, this, [this] { list_.setFocus(Qt::OtherFocusReason); });
    auto* find = new QShortcut(QKeySequence::Find, &window, nullptr, nullptr, Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, &ListControls::showFilter);

    sortMark_ = new QLabel(&headerPicture);
    sortMark_->setObjectName(utf8("排序标记"));
    sortMark_->setGeometry(QRect(kTitleMark, QSize(14, 15)));
    sortMark_->hide();
    headerPicture.installEventFilter(this);
    columns_ = new ListColumns(list, headerPicture, std::move(columnsFile), this);
    connect(columns_, &ListColumns::changed, this, &ListControls::showArrangement);

    createActions();
    connect(&list, &ResultList::arrangementChanged, this, &ListControls::showArrangement);
    connect(&list, &ResultList::cleared, this, &ListControls::backToCollationOrder);
}

void ListControls::createActions() {
    open_ = new QAction(utf8("用下载工具打开"), this);
    open_->setObjectName("openInDownloadTool");
    showFilter_ = new QAction(utf8("筛选"), this);
    showFilter_->setObjectName("showFilter");
    merge_ = new QAction(utf8("合并相同资源"), this);
    merge_->setObjectName("mergeSameTorrent");
    merge_->setCheckable(true);
    connect(open_, &QAction::triggered, this, &ListControls::openInDownloadTool);
    connect(showFilter_, &QAction::triggered, this, &ListControls::showFilter);
    connect(merge_, &QAction::toggled, this, &ListControls::setMerging);
    sortBySeeders_ = new QAction(utf8("按做种排序"), this);
    sortBySeeders_->setObjectName("sortBySeeders");
    sortBySeeders_->setCheckable(true);
    sortByDate_ = new QAction(utf8("按日期排序"), this);
    sortByDate_->setObjectName("sortByDate");
    sortByDate_->setCheckable(true);
    // The check mark follows the arrangement (showArrangement), not the click.
    connect(sortBySeeders_, &QAction::triggered, this, [this] { sortFromMenu(SortColumn::Seeders); });
    connect(sortByDate_, &QAction::triggered, this, [this] { sortFromMenu(SortColumn::Date); });
}

void ListControls::addItemsTo(QMenu& menu, DownloadTool tool) {
    menu.addSeparator();
    if (tool == WithDownloadTool) {
        menu.addAction(open_);
        connect(&menu, &QMenu::aboutToShow, this, [this] { open_->setEnabled(!selectedMagnets().empty()); });
    }
    menu.addAction(showFilter_);
    menu.addAction(merge_);
    menu.addAction(sortBySeeders_);
    menu.addAction(sortByDate_);
}

void ListControls::sortFromMenu(SortColumn column) {
    ResultModel::Arrangement arrangement = list_.resultModel().arrangement();
    arrangement.sort = arrangement.sort.column == column ? SortOrder{} : SortOrder{column, true};
    list_.setArrangement(std::move(arrangement));
}

void ListControls::sortBy(SortColumn column) {
    ResultModel::Arrangement arrangement = list_.resultModel().arrangement();
    arrangement.sort = nextSortOrder(arrangement.sort, column);
    list_.setArrangement(std::move(arrangement));
}

void ListControls::showFilter() {
    list_.resize(list_.width(), filter_->y() - 1 - list_.y());
    filter_->show();
    filter_->raise();
    filter_->setFocus(Qt::ShortcutFocusReason);
}

void ListControls::hideFilter() {
    filter_->clear();  // shows every row again through textChanged
    filter_->hide();
    list_.resize(list_.width(), listHeight_);
    list_.setFocus(Qt::OtherFocusReason);
}

void ListControls::placeFilter(const QRect& listRoom) {
    constexpr int kFilterHeight = 24;
    filter_->setGeometry(listRoom.x() + 1, listRoom.bottom() - kFilterHeight, listRoom.width() - 4, kFilterHeight);
}

void ListControls::setListRoom(const QRect& room) {
    placeFilter(room);
    listHeight_ = room.height();
    list_.setGeometry(room.x(), room.y(), room.width(), filter_->isHidden() ? room.height() : filter_->y() - 1 - room.y());
    columns_->setListWidth(room.width());
}

void ListControls::setMerging(bool merge) {
    ResultModel::Arrangement arrangement = list_.resultModel().arrangement();
    if (arrangement.merge == merge) return;
    arrangement.merge = merge;
    list_.setArrangement(std::move(arrangement));
}

std::vector<QUrl> ListControls::selectedMagnets() const {
    std::vector<QUrl> magnets;
    for (int row : list_.selectedRowNumbers()) {
        const Text address = list_.cell(row, kAddressColumn);  // a merged row's is its first row's
        if (isMagnetAddress(address)) magnets.emplace_back(fromGbk(address));
    }
    return magnets;
}

void ListControls::openInDownloadTool() {
    for (const QUrl& magnet : selectedMagnets()) openMagnet(magnet);
}

void ListControls::applyFilterText() {
    ResultModel::Arrangement arrangement = list_.resultModel().arrangement();
    arrangement.filter = parseFilterWords(toGbk(filter_->text()));
    list_.setArrangement(std::move(arrangement));
}

// A new collation: everything asked for ends with the old list.
void ListControls::backToCollationOrder() {
    {
        const QSignalBlocker quietMerge(merge_);
        merge_->setChecked(false);
        const QSignalBlocker quietFilter(filter_);
        filter_->clear();
    }
    filter_->hide();
    list_.resize(list_.width(), listHeight_);
    showArrangement();
}

// Brings the header mark and the count in line with the list.
void ListControls::showArrangement() {
    const ResultModel& rows = list_.resultModel();
    const ResultModel::Arrangement& arrangement = rows.arrangement();

    // The header mark stands over the sorted column when it is shown; seeders and dates sorted from the
    // menu also have its check.
    const SortColumn sorted = arrangement.sort.column;
    const int column = listColumnOf(sorted);
    const auto [left, width] = column < 0 ? std::pair{0, 0} : columns_->spanOnPicture(column);
    sortMark_->setVisible(width > 0);
    sortBySeeders_->setChecked(sorted == SortColumn::Seeders);
    sortByDate_->setChecked(sorted == SortColumn::Date);
    if (column == kTitleColumn)
        sortMark_->move(kTitleMark);
    else if (width > 0)
        sortMark_->move(left + width - (column == kSizeColumn ? kMarkFromRightEnd : kNarrowMarkFromRightEnd),
                        kTitleMark.y());
    sortMark_->setText(arrangement.sort.descending ? utf8("▼") : utf8("▲"));

    const bool counting = arrangement.merge || !arrangement.filter.empty();
    if (!counting) {
        emit countChanged(QString());
        return;
    }
    QString text = utf8("显示 %1 / %2 条").arg(rows.rowCount()).arg(rows.listedCount());
    if (arrangement.merge) text += utf8("，合并了 %1 条相同资源").arg(rows.mergedAway());
    emit countChanged(text);
}

bool ListControls::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filter_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        // Return and Escape belong to the field, not to the window's shortcuts (Enter searches, Escape
        // collects): Return keeps the filter (returnPressed), Escape clears and closes it.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down && event->type() == QEvent::KeyPress) {
            // Down goes on to the rows the filter kept: the list selects its first (ResultList::focusInEvent).
            list_.setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return false;
        }
        if (key != Qt::Key_Escape) return false;
        hideFilter();
        return true;
    }
    if (watched == &headerPicture_ && event->type() == QEvent::MouseButtonPress) {
        const auto* click = static_cast<QMouseEvent*>(event);
        const SortColumn column = sortColumnOf(columns_->columnAtPicture(static_cast<int>(click->position().x())));
        if (click->button() == Qt::LeftButton && column != SortColumn::None) {
            sortBy(column);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace musha
