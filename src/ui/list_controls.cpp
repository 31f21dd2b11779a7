#include "ui/list_controls.h"

#include <QDesktopServices>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>

#include "text/cell_text.h"
#include "ui/gbk_qstring.h"
#include "ui/main_window.h"

namespace musha {

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// Where the header picture's captions stand (picture coordinates): the title column and the size column
// of the list below it, which starts one pixel further right.
constexpr int kTitleColumnEnd = 541;
constexpr int kSizeColumnEnd = 641;
constexpr QPoint kTitleMark{58, 2};
constexpr QPoint kSizeMark{614, 2};

// Only whole magnet addresses are handed to the download tool: never a web or file address a site wrote,
// nor one with a blank in it.
bool isMagnetAddress(const Text& cell) {
    const QString address = fromGbk(cell);
    return address.startsWith(u8("magnet:?"), Qt::CaseInsensitive) && QUrl(address).scheme() == u8("magnet") &&
           isWholeAddress(cell);
}

}  // namespace

ListControls::ListControls(MainWindow& window) : QObject(&window), window_(window) {
    setObjectName("ListControls");
    openMagnet = [](const QUrl& magnet) { QDesktopServices::openUrl(magnet); };

    // The filter field lies over the list's last rows: neither the header nor a button is covered.
    filter_ = new QLineEdit(&window);
    filter_->setObjectName(u8("筛选框"));
    filter_->setGeometry(4, 430, 682, 24);
    filter_->setPlaceholderText(u8("筛选：标题含有的词，-词 排除；Esc 关闭"));
    filter_->hide();
    connect(filter_, &QLineEdit::textChanged, this, &ListControls::applyFilterText);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), filter_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(escape, &QShortcut::activated, this, &ListControls::hideFilter);
    auto* find = new QShortcut(QKeySequence::Find, &window, nullptr, nullptr, Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, &ListControls::showFilter);

    sortMark_ = new QLabel(window.图片框1);
    sortMark_->setObjectName(u8("排序标记"));
    sortMark_->setGeometry(QRect(kTitleMark, QSize(14, 15)));
    sortMark_->hide();
    window.图片框1->installEventFilter(this);

    addMenuItems();
    connect(window.超级列表框1, &ResultList::arrangementChanged, this, &ListControls::showArrangement);
    connect(window.超级列表框1, &ResultList::cleared, this, &ListControls::backToCollationOrder);
}

void ListControls::addMenuItems() {
    open_ = new QAction(u8("用下载工具打开"), this);
    open_->setObjectName("openInDownloadTool");
    showFilter_ = new QAction(u8("筛选"), this);
    showFilter_->setObjectName("showFilter");
    merge_ = new QAction(u8("合并相同资源"), this);
    merge_->setObjectName("mergeSameTorrent");
    merge_->setCheckable(true);
    connect(open_, &QAction::triggered, this, &ListControls::openInDownloadTool);
    connect(showFilter_, &QAction::triggered, this, &ListControls::showFilter);
    connect(merge_, &QAction::toggled, this, &ListControls::setMerging);

    // After a separator, below the items each menu has always had.
    window_.菜单->addSeparator();
    window_.菜单->addAction(open_);
    window_.菜单->addAction(showFilter_);
    window_.菜单->addAction(merge_);
    window_.资源海菜单->addSeparator();
    window_.资源海菜单->addAction(showFilter_);
    window_.资源海菜单->addAction(merge_);
    connect(window_.菜单, &QMenu::aboutToShow, this, [this] {
        const ResultList* list = window_.超级列表框1;
        open_->setEnabled(isMagnetAddress(list->cell(list->selectedRow(), 2)));
    });
}

void ListControls::sortBy(SortColumn column) {
    ResultModel::Arrangement arrangement = window_.超级列表框1->resultModel().arrangement();
    arrangement.sort = nextSortOrder(arrangement.sort, column);
    window_.超级列表框1->setArrangement(std::move(arrangement));
}

void ListControls::showFilter() {
    filter_->show();
    filter_->raise();
    filter_->setFocus(Qt::ShortcutFocusReason);
}

void ListControls::hideFilter() {
    filter_->clear();  // shows every row again through textChanged
    filter_->hide();
    window_.超级列表框1->setFocus(Qt::OtherFocusReason);
}

void ListControls::setMerging(bool merge) {
    ResultModel::Arrangement arrangement = window_.超级列表框1->resultModel().arrangement();
    if (arrangement.merge == merge) return;
    arrangement.merge = merge;
    window_.超级列表框1->setArrangement(std::move(arrangement));
}

void ListControls::openInDownloadTool() {
    const ResultList* list = window_.超级列表框1;
    const Text address = list->cell(list->selectedRow(), 2);
    if (isMagnetAddress(address)) openMagnet(QUrl(fromGbk(address)));
}

void ListControls::applyFilterText() {
    ResultModel::Arrangement arrangement = window_.超级列表框1->resultModel().arrangement();
    arrangement.filter = parseFilterWords(toGbk(filter_->text()));
    window_.超级列表框1->setArrangement(std::move(arrangement));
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
    showArrangement();
}

// Brings the header mark and the bottom line in line with the list.
void ListControls::showArrangement() {
    const ResultModel& rows = window_.超级列表框1->resultModel();
    const ResultModel::Arrangement& arrangement = rows.arrangement();

    sortMark_->setVisible(arrangement.sort.column != SortColumn::None);
    sortMark_->move(arrangement.sort.column == SortColumn::Size ? kSizeMark : kTitleMark);
    sortMark_->setText(arrangement.sort.descending ? u8("▼") : u8("▲"));

    QLabel* line = window_.透明标签1;
    const bool counting = arrangement.merge || !arrangement.filter.empty();
    if (!counting) {
        if (countShown_) line->setText(bottomLine_);
        countShown_ = false;
        return;
    }
    if (!countShown_) bottomLine_ = line->text();
    countShown_ = true;
    QString text = u8("显示 %1 / %2 条").arg(rows.rowCount()).arg(rows.listedCount());
    if (arrangement.merge) text += u8("，合并了 %1 条相同资源").arg(rows.mergedAway());
    line->setText(text);
}

bool ListControls::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.图片框1 && event->type() == QEvent::MouseButtonPress) {
        const auto* click = static_cast<QMouseEvent*>(event);
        const int x = static_cast<int>(click->position().x());
        if (click->button() == Qt::LeftButton && x < kSizeColumnEnd) {
            sortBy(x < kTitleColumnEnd ? SortColumn::Title : SortColumn::Size);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace musha
