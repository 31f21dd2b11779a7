// The handlers of MainWindow's search: the three actions, the status panel with its poll, the collation.
#include <QAction>
#include <QMenu>

#include "search/status_text.h"
#include "ui/gbk_qstring.h"
#include "ui/main_window.h"

namespace musha {

namespace {

const QString kFetching = QString::fromUtf8("正在获取...");
// Said in the link label line when a search starts with every site still a placeholder.
const QString kNoSiteConfigured =
    QString::fromUtf8("尚未配置搜索站点：见 README 的“Configure real sites”，或用 --demo 试用模拟站点");

}  // namespace

void MainWindow::connectActions() {
    connect(搜索, &QAbstractButton::clicked, this, &MainWindow::startSearch);
    connect(下一页, &QAbstractButton::clicked, this, &MainWindow::nextPage);
    connect(上一页, &QAbstractButton::clicked, this, &MainWindow::previousPage);
    connect(获取结果, &QAbstractButton::clicked, this, &MainWindow::collectResults);
    connect(&时钟1, &QTimer::timeout, this, &MainWindow::pollSources);
    connect(超级列表框1, &ResultList::contextMenuWanted, this, &MainWindow::showItemMenu);
    QAction* copy = 菜单->findChild<QAction*>("copyDownloadAddress");
    connect(copy, &QAction::triggered, this, &MainWindow::copyDownloadAddress);
    // An address with a blank or a control character in it is never copied as it is.
    connect(菜单, &QMenu::aboutToShow, copy, [this, copy] { copy->setEnabled(!超级列表框1->selectionHasNoWholeAddress()); });
    connect(菜单->findChild<QAction*>("previewResource"), &QAction::triggered, this, &MainWindow::previewResource);
    connect(资源海菜单->findChild<QAction*>("copyThunderAddress"), &QAction::triggered, this,
            &MainWindow::copyThunderAddress);
    connect(&时钟2, &QTimer::timeout, this, &MainWindow::loadPreviewWindow);
}

Text MainWindow::keyword() const { return toGbk(编辑框1->text()); }

void MainWindow::startSearch() {
    keywordHistory_->remember(编辑框1->text());
    beginCycle(session_.startSearch(keyword()));
}

void MainWindow::nextPage() { beginCycle(session_.nextPage(keyword())); }

void MainWindow::previousPage() {
    const CycleStart start = session_.previousPage(keyword());
    if (!start.started) {
        showInformation(fromGbk(start.refusal));
        return;
    }
    beginCycle(start);
}

void MainWindow::beginCycle(const CycleStart& start) {
    if (!start.started) return;
    shownCycle_ = start.cycle;
    加载->show();
    结果框->show();
    页数标签->setText(fromGbk(start.pageLabel));
    for (SourceId id : config_.sourceIds()) {
        statusLabel(id)->setText(kFetching);
        statusLabel(id)->setToolTip(statusTip(id, {}));
    }
    if (reachesNoSite(config_)) 透明标签1->setText(kNoSiteConfigured);
    时钟1.start(500);
}

void MainWindow::applyReport(quint64 cycle, int sourceIndex, int count) {
    if (cycle != shownCycle_) return;  // a report of a cycle the window no longer shows
    const auto id = static_cast<SourceId>(sourceIndex);
    statusLabel(id)->setText(fromGbk(reportStatus(count)));
    // The report is of the cycle the session holds now: its failure, if any, is the one to show.
    statusLabel(id)->setToolTip(statusTip(id, session_.failures().at(indexOf(id))));
}

QString MainWindow::statusTip(SourceId id, const std::string& failure) const {
    // The six have no tip of their own; a source a user added is named by its tip, as its picture is.
    const QString name = indexOf(id) < kSourceCount ? QString() : fromGbk(config_.source(id).name);
    if (failure.empty()) return name;
    const QString why = QString::fromStdString(failure);
    return name.isEmpty() ? why : name + QString::fromUtf8("：") + why;
}

void MainWindow::applyListEmptied(quint64 cycle) {
    // The signal is queued from the worker: by the time it arrives, 获取结果 may have closed its cycle and
    // filled the list, which must then stay.
    if (cycle == shownCycle_ && session_.cycleOpen() && session_.currentCycle() == cycle) 超级列表框1->clear();
}

void MainWindow::pollSources() {
    for (QLabel* label : {结果5, 结果2, 结果3, 结果4, 结果1, 结果6})
        if (label->text() == kFetching) return;
    for (QLabel* label : addedStatusLabels_)
        if (label->text() == kFetching) return;
    时钟1.stop();
    collectResults();
}

void MainWindow::collectResults() {
    时钟1.stop();
    超级列表框1->clear();
    结果框->hide();
    加载->hide();
    // Collating on this thread keeps it from ever closing a newer cycle than the one it was meant for; it
    // takes a few milliseconds even for tens of thousands of rows.
    超级列表框1->appendRows(session_.collectResults());
}

}  // namespace musha
