// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include "ui/configuration_dialogs.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

#include <QDesktopServices>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QCoreApplication>
#include <QUrl>
#include <QWindow>

#include "results/search_history.h"
#include "search/status_text.h"
#include "ui/artwork.h"
#include "ui/gbk_qstring.h"

namespace musha {

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

template <typename Widget>
Widget* place(Widget* widget, const char* name, QRect geometry) {
    widget->setObjectName(u8(name));
    widget->setGeometry(geometry);
    return widget;
}

PictureBox* pictureBox(QWidget* parent, const char* name, QRect geometry, std::function<QPixmap()> picture) {
    return place(new PictureBox(std::move(picture), parent), name, geometry);
}

PictureButton* pictureButton(QWidget* parent, const char* name, QRect geometry, artwork::Button kind) {
    return place(new PictureButton(kind, geometry.size(), parent), name, geometry);
}

QLabel* transparentLabel(QWidget* parent, const char* name, QRect geometry, const QString& text, QColor colour) {
    auto* label = place(new QLabel(text, parent), name, geometry);
    label->setFont(artwork::uiFont(12));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QLabel* frameLine(QWidget* parent, const char* name, QRect geometry) {
    auto* label = place(new QLabel(parent), name, geometry);
    label->setAutoFillBackground(true);
    return label;
}

}  // namespace

MainWindow::MainWindow(DesktopEngine& engine, ConfigPlace place, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      engine_(engine),
      session_(engine.session),
      place_(std::move(place)),
      config_(engine.settings().sites) {
    setObjectName("MainWindow");
    setWindowTitle(u8("沐砂系列"));
    setAttribute(Qt::WA_DeleteOnClose);  // the close button destroys the window
    resize(kShownSize);
    openAddress = [](const QString& address) { QDesktopServices::openUrl(QUrl::fromUserInput(address)); };
    endProgram = [] { QCoreApplication::exit(0); };
    buildLayout();
    applyFrameColour();
    enter_ = std::make_unique<EnterHotkey>(this, config_.globalEnterHotkey, [this] { startSearch(); });
    setMinimumSize(kShownSize);
    connectActions();
    addKeys();
    addSourcesItem();  // between the row's own items and the list's, which end the menus
    listControls_ = new ListControls(*this, *超级列表框1, *图片框1, columnsStatePath(environmentVariable));
    connect(listControls_->columns(), &ListColumns::changed, 图片框1, &PictureBox::repaintPicture);
    connect(listControls_->columns(), &ListColumns::warned, 透明标签1, &QLabel::setText);
    listControls_->addItemsTo(*菜单, ListControls::WithDownloadTool);
    listControls_->addItemsTo(*资源海菜单, ListControls::WithoutDownloadTool);
    connect(listControls_, &ListControls::countChanged, this, &MainWindow::showListCount);
    connect(listControls_, &ListControls::openFailed, 透明标签1, &QLabel::setText);
    clientSender_ = new ClientSender(*超级列表框1, engine.tasks, config_.clients, this);
    clientSender_->addItemsTo(*菜单, listControls_->filterAction());  // after 用下载工具打开
    connect(clientSender_, &ClientSender::said, 透明标签1, &QLabel::setText);
    keywordHistory_ = new KeywordHistory(
        编辑框1, config_.keepHistory ? searchHistoryPath(environmentVariable) : std::nullopt);
    connect(keywordHistory_, &KeywordHistory::saveFailed, 透明标签1, &QLabel::setText);
    connect(keywordHistory_, &KeywordHistory::keywordChosen, this, &MainWindow::startSearch);
    connect(&engine.bridge, &SessionBridge::reported, this, &MainWindow::applyReport);
    connect(&engine.bridge, &SessionBridge::emptied, this, &MainWindow::applyListEmptied);
    // Merging or filtering changes how many rows the list shows: the header follows.
    connect(超级列表框1, &ResultList::arrangementChanged, this, &MainWindow::showResultsSummary);
    connect(listControls_, &ListControls::countChanged, this, &MainWindow::showResultsSummary);
    sayConfigurationWarnings();
    anchorControls();
    openAsLeft();
    dialogs_ = new ConfigurationDialogs(*this, engine_);  // sets the hooks; makes no dialog yet
    showFirstRunWhenNothingIsReached();
}

MainWindow::~MainWindow() = default;

bool MainWindow::enterIsSystemWide() const { return enter_->isSystemWide(); }

void MainWindow::buildLayout() {
    时钟2.setObjectName(u8("时钟2"));
    时钟2.setSingleShot(true);
    时钟2.setInterval(50);

    快捷 = place(new QLabel(this), "快捷", {456, 8, 16, 16});
    buildStatusPanel();
    标签4 = frameLine(this, "标签4", {-11, 484, 776, 92});
    标签2 = frameLine(this, "标签2", {689, -8, 32, 624});
    标签6 = place(new QLabel(this), "标签6", {97, 40, 5, 24});
    透明标签2 = transparentLabel(this, "透明标签2", {326, 17, 250, 16}, u8("[musha.invalid] V3.2丨2014.1.1"),
                                 QColor(0xE6, 0xF0, 0xFF));
    透明标签1 = transparentLabel(this, "透明标签1", {6, 466, 676, 16}, noteLine(), QColor(0x3A, 0x4A, 0x5E));
    startLine_ = 透明标签1->text();
    透明标签1->setCursor(Qt::PointingHandCursor);
    透明标签1->installEventFilter(this);
    buildMenus();
    图片框4 = pictureBox(this, "图片框4", {88, 10, 235, 22}, [] { return artwork::titlePicture({235, 22}); });
    加载 = place(new LoadingAnimation(this), "加载", {421, 43, 16, 16});
    加载->hide();
    // The header picture's captions stand over the list's columns (listHeaderPicture).
    图片框1 = pictureBox(this, "图片框1", {2, 95, 689, 19}, [this] { return listHeaderPicture(); });
    图形按钮1 = pictureButton(this, "图形按钮1", {661, 1, 27, 27}, artwork::Button::Close);
    图形按钮2 = pictureButton(this, "图形按钮2", {634, 1, 27, 27}, artwork::Button::Minimise);
    标签3 = frameLine(this, "标签3", {-40, -55, 832, 56});
    编辑框1 = place(new QLineEdit(this), "编辑框1", {102, 40, 320, 24});
    编辑框1->setFrame(false);
    编辑框1->setFont(artwork::uiFont(14));
    超级列表框1 = place(new ResultList(this), "超级列表框1", {3, 95, 686, 360});
    // 图片框1 covers the list's own header: the header ends where the picture ends, and the rows begin below.
    超级列表框1->header()->setFixedHeight(图片框1->geometry().bottom() + 1 - 超级列表框1->y() - 超级列表框1->frameWidth());
    // Its scroll bar begins below the picture too, so the up arrow can be clicked.
    超级列表框1->keepScrollBarBelowHeader();
    // After a search the header says which page the list shows and how many rows it holds; empty at start.
    resultsSummary_ = new QLabel(图片框1);
    resultsSummary_->setObjectName("resultsSummary");
    resultsSummary_->setGeometry(90, 2, 400, 15);
    resultsSummary_->setFont(artwork::uiFont(12));
    resultsSummary_->hide();
    标签1 = frameLine(this, "标签1", {-31, -32, 32, 624});
    下一页 = pictureButton(this, "下一页", {582, 40, 55, 24}, artwork::Button::NextPage);
    上一页 = pictureButton(this, "上一页", {528, 40, 55, 24}, artwork::Button::PreviousPage);
    图片框3 = pictureBox(this, "图片框3", {2, 6, 87, 80}, [] { return artwork::logo({87, 80}); });
    标签5 = place(new QLabel(this), "标签5", {421, 40, 18, 24});
    搜索 = pictureButton(this, "搜索", {448, 40, 72, 24}, artwork::Button::Search);
    // The white ends of the keyword box.
    for (QLabel* filler : {标签5, 标签6}) {
        filler->setAutoFillBackground(true);
        QPalette palette = filler->palette();
        palette.setColor(QPalette::Window, Qt::white);
        filler->setPalette(palette);
    }

    // Earlier listed lies on top: raise from the last listed to the first.
    const QList<QWidget*> stacking = {快捷,   结果框, 标签4,  标签2,       标签6,       透明标签2, 透明标签1,
                                      图片框4, 加载,   图片框1, 图形按钮1,   图形按钮2,   标签3,     编辑框1,
                                      超级列表框1, 标签1, 下一页, 上一页, 图片框3, 标签5, 搜索};
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) (*it)->raise();

    // Tab goes from the keyword box along the buttons beside it, left to right, to the list; a click on a
    // button leaves the keyboard where it was.
    const QList<QWidget*> tabOrder = {编辑框1, 搜索, 上一页, 下一页, 超级列表框1};
    for (QWidget* button : {static_cast<QWidget*>(搜索), static_cast<QWidget*>(上一页), static_cast<QWidget*>(下一页)})
        button->setFocusPolicy(Qt::TabFocus);
    for (qsizetype i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(图形按钮1, &QAbstractButton::clicked, this, &QWidget::close);
    connect(图形按钮2, &QAbstractButton::clicked, this, &QWidget::showMinimized);
}

namespace {

// The places of the six built-in sources in the status panel, keyed by definition id: a user's definition
// that replaces one of them takes its place. Listed in the panel's stacking order.
struct BuiltinStatus {
    std::string_view sourceId;
    QLabel* MainWindow::*label;
    const char* labelName;
    QRect labelGeometry;
    PictureBox* MainWindow::*logo;
    const char* logoName;
    QRect logoGeometry;
};

const BuiltinStatus kBuiltinStatuses[] = {
    {"octopus", &MainWindow::结果1, "结果1", {49, 18, 72, 16}, &MainWindow::图片框10, "图片框10", {13, 10, 32, 32}},
    {"resourcesea", &MainWindow::结果2, "结果2", {49, 58, 72, 16}, &MainWindow::图片框12, "图片框12", {14, 49, 32, 32}},
    {"cili", &MainWindow::结果3, "结果3", {49, 101, 72, 16}, &MainWindow::图片框11, "图片框11", {14, 90, 32, 32}},
    {"lesou", &MainWindow::结果4, "结果4", {189, 20, 72, 16}, &MainWindow::图片框8, "图片框8", {153, 9, 32, 32}},
    {"h31bt", &MainWindow::结果5, "结果5", {189, 59, 72, 16}, &MainWindow::图片框7, "图片框7", {154, 50, 32, 32}},
    {"btfactory", &MainWindow::结果6, "结果6", {189, 102, 72, 16}, &MainWindow::图片框9, "图片框9", {153, 94, 32, 32}},
};

const BuiltinStatus* builtinStatusOf(std::string_view sourceId) {
    for (const BuiltinStatus& status : kBuiltinStatuses)
        if (status.sourceId == sourceId) return &status;
    return nullptr;
}

// The other sources stand two to a row below the six, as the six stand. Three rows fit in the window;
// with more, those rows scroll within the same room.
constexpr int kStatusRowHeight = 40;
constexpr int kShownStatusRows = 3;

int addedStatusRows(std::size_t added) { return static_cast<int>((added + 1) / 2); }

int addedStatusHeight(std::size_t added) {
    return kStatusRowHeight * std::min(addedStatusRows(added), kShownStatusRows);
}

}  // namespace

QString MainWindow::noteLine() const {
    const QString note = config_.notePageUrl.empty() ? u8("（未设置）") : QString::fromStdString(config_.notePageUrl);
    return u8("完整版沐砂：") + note;
}

void MainWindow::buildStatusPanel() {
    // The places of the catalog's sources that have no place of the six get a row each below them.
    std::vector<std::size_t> added;
    for (std::size_t place = 0; place < config_.sources.size(); ++place)
        if (builtinStatusOf(config_.sources[place].id()) == nullptr) added.push_back(place);

    const QSize panel(302, 152 + addedStatusHeight(added.size()));
    结果框 = pictureBox(this, "结果框", {QPoint(208, 192), panel}, [panel] { return artwork::statusPanel(panel); });
    结果框->hide();
    时钟1.setObjectName(u8("时钟1"));
    获取结果 = pictureButton(结果框, "获取结果", {216, 124, 80, 24}, artwork::Button::CancelAndCollect);
    const QColor ink(0x2B, 0x33, 0x3E);
    页数标签 = transparentLabel(结果框, "页数标签", {135, 132, 81, 16}, u8("第1页资源结果"), QColor(0x1F, 0x5F, 0xAE));
    const QString fetching = fromGbk(kFetchingStatus);
    for (const BuiltinStatus& status : kBuiltinStatuses)
        this->*status.label = transparentLabel(结果框, status.labelName, status.labelGeometry, fetching, ink);
    for (const BuiltinStatus& status : kBuiltinStatuses)
        this->*status.logo = pictureBox(结果框, status.logoName, status.logoGeometry,
                                        [id = status.sourceId] { return artwork::sourceLogo(id, {32, 32}); });
    QList<QWidget*> stacking = {获取结果, 页数标签};
    for (const BuiltinStatus& status : kBuiltinStatuses) stacking.append(this->*status.label);
    for (const BuiltinStatus& status : kBuiltinStatuses) stacking.append(this->*status.logo);
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) (*it)->raise();

    statuses_.resize(config_.sources.size());
    for (std::size_t place = 0; place < config_.sources.size(); ++place)
        if (const BuiltinStatus* status = builtinStatusOf(config_.sources[place].id()))
            statuses_[place] = {this->*status->label, this->*status->logo, QString(), ink, config_.sources[place].id()};
    addStatusRows(added);
    // A click on a source's status opens the sources dialog at that source.
    for (const StatusPlace& status : statuses_) {
        status.label->setCursor(Qt::PointingHandCursor);
        status.label->installEventFilter(this);
    }
    // A source turned off is not asked, so it has no status to show; nor has a place of the six whose
    // source is not searched at all.
    for (const BuiltinStatus& status : kBuiltinStatuses)
        if (!sourceWithId(config_.sources, status.sourceId)) {
            (this->*status.label)->hide();
            (this->*status.logo)->hide();
        }
    for (std::size_t place = 0; place < statuses_.size(); ++place)
        if (!config_.sources[place].enabled) {
            statuses_[place].label->hide();
            statuses_[place].logo->hide();
        }
}

void MainWindow::addStatusRows(const std::vector<std::size_t>& places) {
    // The panel has grown by their rows; its foot moves down with it.
    if (places.empty()) return;
    const int grown = addedStatusHeight(places.size());
    获取结果->move(获取结果->x(), 获取结果->y() + grown);
    页数标签->move(页数标签->x(), 页数标签->y() + grown);
    constexpr int kTop = 130;
    QWidget* rows = 结果框;
    int top = kTop;
    if (addedStatusRows(places.size()) > kShownStatusRows) {
        auto* scroller = new QScrollArea(结果框);
        scroller->setObjectName("addedStatusRows");
        // It ends where the last row's picture ends, above the panel's foot, as three rows would.
        scroller->setGeometry(0, kTop, 结果框->width(), grown - (kStatusRowHeight - 32));
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        rows = new QWidget;
        rows->resize(结果框->width() - scroller->verticalScrollBar()->sizeHint().width(),
                     kStatusRowHeight * addedStatusRows(places.size()));
        scroller->setWidget(rows);  // owns it, and fills its background: the panel's picture shows through instead
        rows->setAutoFillBackground(false);
        scroller->viewport()->setAutoFillBackground(false);
        top = 0;
    }
    const QColor ink = 结果1->palette().color(QPalette::WindowText);
    const QString fetching = fromGbk(kFetchingStatus);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const QString name = fromGbk(config_.sources[places[i]].name());
        const int x = i % 2 == 0 ? 13 : 153;
        const int y = top + kStatusRowHeight * static_cast<int>(i / 2);
        // Numbered on from the six: 结果7, 图片框结果7, ...
        const std::string number = std::to_string(std::size(kBuiltinStatuses) + i + 1);
        QLabel* label = transparentLabel(rows, ("结果" + number).c_str(), {x + 36, y + 8, 72, 16}, fetching, ink);
        label->setToolTip(name);
        auto* logo = pictureBox(rows, ("图片框结果" + number).c_str(), {x, y, 32, 32},
                                [name] { return artwork::plainSourceLogo(name, {32, 32}); });
        logo->setToolTip(name);
        statuses_[places[i]] = {label, logo, name, ink, config_.sources[places[i]].id()};
    }
}

void MainWindow::buildMenus() {
    菜单 = new QMenu(u8("菜单"), this);
    菜单->setObjectName("ItemMenu");
    菜单->addAction(u8("复制下载地址"))->setObjectName("copyDownloadAddress");
    菜单->addAction(u8("预览资源信息"))->setObjectName("previewResource");
    资源海菜单 = new QMenu(u8("资源海菜单"), this);
    资源海菜单->setObjectName("ResourceSeaMenu");
    资源海菜单->addAction(u8("迅雷下载地址"))->setObjectName("copyThunderAddress");
}

QPixmap MainWindow::listHeaderPicture() const {
    const QSize size = 图片框1->size();
    const ListColumns* columns = listControls_ != nullptr ? listControls_->columns() : nullptr;
    if (columns == nullptr) return artwork::listHeader(size, 3 + 540 + 50 - 2);  // the list's first layout
    const auto [sizeLeft, sizeWidth] = columns->spanOnPicture(kSizeColumn);
    std::vector<artwork::HeaderCaption> more;
    for (int column : ListColumns::kSwarmColumns) {
        const auto [left, width] = columns->spanOnPicture(column);
        if (width > 0)
            more.push_back({超级列表框1->model()->headerData(column, Qt::Horizontal).toString(), left, width});
    }
    return artwork::listHeader(size, sizeLeft + sizeWidth / 2, more);
}

void MainWindow::applyFrameColour() {
    // 标签1 holds the frame colour; the other three lines take theirs from it.
    QPalette palette = 标签1->palette();
    palette.setColor(QPalette::Window, artwork::kFrameColour);
    标签1->setPalette(palette);
    for (QLabel* line : {标签2, 标签3, 标签4}) {
        QPalette linePalette = line->palette();
        linePalette.setColor(QPalette::Window, 标签1->palette().color(QPalette::Window));
        line->setPalette(linePalette);
    }
}

QLabel* MainWindow::statusLabel(std::string_view sourceId) const {
    for (const StatusPlace& status : statuses_)
        if (status.sourceId == sourceId) return status.label;
    throw std::out_of_range("no status for source " + std::string(sourceId));
}

void MainWindow::rebuildStatusPanel() {
    panelStale_ = false;
    shownCycle_ = 0;  // the new panel shows no cycle until the next one begins
    // Out of the window at once, so its names and places are the new panel's; deleted later, as one of its
    // labels or its button may be what the user has just clicked.
    结果框->hide();
    结果框->setParent(nullptr);
    结果框->deleteLater();
    statuses_.clear();
    buildStatusPanel();
    结果框->stackUnder(快捷);  // where the layout stacks it: under 快捷, over everything else
    connect(获取结果, &QAbstractButton::clicked, this, &MainWindow::collectResults);
    anchors_.relayout(size());  // centred over the list, as the window is now
}

void MainWindow::openNotePage() {
    // Only addresses that can be shown safely: web pages and local files.
    const QUrl url = QUrl::fromUserInput(QString::fromStdString(config_.notePageUrl));
    if (config_.notePageUrl.empty() || !(url.scheme() == "http" || url.scheme() == "https" || url.isLocalFile()))
        return;
    openAddress(url.toString());
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    artwork::paintBackground(painter, size());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QWidget::eventFilter(watched, event);
    if (watched == 透明标签1) {
        openNotePage();
        return true;
    }
    for (const StatusPlace& status : statuses_) {
        if (watched != status.label) continue;
        const std::string sourceId = status.sourceId;  // the dialog may change the panel before it returns
        openSourcesAt(sourceId);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->position().y() < kDragBandHeight) {
        // The window manager moves the window where it can; otherwise follow the mouse ourselves.
        if (windowHandle() != nullptr && windowHandle()->startSystemMove()) return;
        dragging_ = true;
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) move(event->globalPosition().toPoint() - dragOffset_);
    QWidget::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

}  // namespace musha
