// SPDX-License-Identifier: GPL-3.0-or-later
// The handlers of MainWindow's search: the three actions, the status panel with its poll, the collation.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include "search/status_text.h"
#include "ui/gbk_qstring.h"
#include "ui/main_window.h"
#include "ui/outcome_ink.h"

namespace musha {

namespace {

// Said in the link label line when a search starts with every site still a placeholder.
const QString kNoSiteConfigured =
    QString::fromUtf8("尚未配置搜索站点：见 man musha，或用 --demo 试用模拟站点");

// Said in the link label line after a search in which no site asked could be reached.
const QString kNoSiteReached = QString::fromUtf8("所有搜索站点都无法连接：请检查网络、代理或站点设置");

// An outcome that says the site itself was out of reach.
bool isOutOfReach(OutcomeKind kind) {
    switch (kind) {
        case OutcomeKind::NotConfigured:
        case OutcomeKind::NotResolved:
        case OutcomeKind::NoConnection:
        case OutcomeKind::TimedOut:
        case OutcomeKind::HttpStatus:
        case OutcomeKind::BackedOff: return true;
        default: return false;
    }
}

// A source that got no answer it could read: no hits are known, so its status says it failed instead of
// 得到结果0条, which stays for a source whose answer held no hits.
bool isFailure(OutcomeKind kind) {
    return isOutOfReach(kind) || kind == OutcomeKind::NotInDecoding || kind == OutcomeKind::Failed;
}

QString failureStatus(OutcomeKind kind) {
    switch (kind) {
        case OutcomeKind::TimedOut: return QString::fromUtf8("超时");
        case OutcomeKind::NotConfigured: return QString::fromUtf8("未配置");
        default: return QString::fromUtf8("失败");
    }
}

void setInk(QLabel* label, const QColor& ink) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ink);
    label->setPalette(palette);
}

}  // namespace

void MainWindow::connectActions() {
    connect(搜索, &QAbstractButton::clicked, this, &MainWindow::startSearch);
    connect(下一页, &QAbstractButton::clicked, this, &MainWindow::nextPage);
    connect(上一页, &QAbstractButton::clicked, this, &MainWindow::previousPage);
    connect(获取结果, &QAbstractButton::clicked, this, &MainWindow::collectResults);
    connect(&时钟1, &QTimer::timeout, this, &MainWindow::pollSources);
    connect(超级列表框1, &ResultList::contextMenuWanted, this, &MainWindow::showItemMenu);
    connect(超级列表框1, &ResultList::copyWanted, this, &MainWindow::copyDownloadAddress);
    QAction* copy = 菜单->findChild<QAction*>("copyDownloadAddress");
    connect(copy, &QAction::triggered, this, &MainWindow::copyDownloadAddress);
    // An address with a blank or a control character in it is never copied as it is.
    // With no row selected there is nothing to copy or preview.
    QAction* preview = 菜单->findChild<QAction*>("previewResource");
    connect(菜单, &QMenu::aboutToShow, copy, [this, copy, preview] {
        const bool selected = 超级列表框1->hasSelection();
        copy->setEnabled(selected && !超级列表框1->selectionHasNoWholeAddress());
        preview->setEnabled(selected);
    });
    connect(preview, &QAction::triggered, this, &MainWindow::previewResource);
    connect(资源海菜单->findChild<QAction*>("copyThunderAddress"), &QAction::triggered, this,
            &MainWindow::copyThunderAddress);
    connect(&时钟2, &QTimer::timeout, this, &MainWindow::loadFetchedPreview);
}

Text MainWindow::keyword() const { return toGbk(编辑框1->text()); }

void MainWindow::putBackBottomLine() {
    bottomLine_ = startLine_;
    if (!countShown_) 透明标签1->setText(startLine_);
    透明标签1->setToolTip(QString());
}

void MainWindow::startSearch() {
    putBackBottomLine();  // before the keyword is remembered, which may say it could not be saved
    keywordHistory_->remember(编辑框1->text());
    beginCycle(session_.startSearch(keyword()));
}

void MainWindow::nextPage() {
    putBackBottomLine();
    beginCycle(session_.nextPage(keyword()));
}

void MainWindow::previousPage() {
    putBackBottomLine();
    const CycleStart start = session_.previousPage(keyword());
    if (!start.started) {
        showInformation(fromGbk(start.refusal));
        return;
    }
    beginCycle(start);
}

void MainWindow::beginCycle(const CycleStart& start) {
    if (!start.started) return;
    // The session has just taken the configuration that came during the last search: so does the panel.
    if (panelStale_) rebuildStatusPanel();
    shownCycle_ = start.cycle;
    shownPage_ = start.page;
    加载->show();
    结果框->show();
    页数标签->setText(fromGbk(start.pageLabel));
    const QString fetching = fromGbk(kFetchingStatus);
    for (std::size_t place = 0; place < statuses_.size(); ++place) {
        statuses_[place].label->setText(fetching);
        statuses_[place].label->setToolTip(statusTip(place, std::nullopt));
        setInk(statuses_[place].label, statuses_[place].ink);
    }
    collated_ = false;  // the header's count was of the last search
    resultsSummary_->hide();
    searchReachesNoSite_ = reachesNoSite(config_);
    if (searchReachesNoSite_) 透明标签1->setText(kNoSiteConfigured);
    时钟1.start(500);
}

void MainWindow::applyReport(quint64 cycle, int source, int count) {
    if (cycle != shownCycle_) return;  // a report of a cycle the window no longer shows
    const auto place = static_cast<std::size_t>(source);
    if (place >= statuses_.size()) return;
    QLabel* label = statuses_[place].label;
    // The report is of the cycle the session holds now: its outcome is the one to show.
    const std::optional<SourceOutcome> outcome = session_.outcomes().at(place);
    label->setText(outcome && isFailure(outcome->kind) ? failureStatus(outcome->kind) : fromGbk(reportStatus(count)));
    label->setToolTip(statusTip(place, outcome));
    if (outcome && isMarkedFailed(*outcome)) setInk(label, kFailedInk);
}

QString MainWindow::statusTip(std::size_t source, const std::optional<SourceOutcome>& outcome) const {
    const QString& name = statuses_.at(source).name;
    if (!outcome || outcome->gaveRows()) return name;
    const QString why = QString::fromStdString(describeOutcome(*outcome));
    return name.isEmpty() ? why : name + QString::fromUtf8("：") + why;
}

void MainWindow::sayWhenNoSiteWasReached() {
    if (searchReachesNoSite_) return;  // the line already says that no site is configured
    // By the sources of the search collected, which a configuration applied meanwhile does not change.
    const SourceCatalog& sources = session_.sources();
    const std::vector<std::optional<SourceOutcome>> outcomes = session_.outcomes();
    bool anyAsked = false;
    for (std::size_t place = 0; place < outcomes.size() && place < sources.size(); ++place) {
        if (!sources[place].enabled) continue;
        if (!outcomes[place] || !isOutOfReach(outcomes[place]->kind)) return;
        anyAsked = true;
    }
    if (!anyAsked) return;
    透明标签1->setText(kNoSiteReached);
}

void MainWindow::sayConfigurationWarnings() {
    if (config_.warnings.empty()) return;
    QStringList lines;
    for (const std::string& warning : config_.warnings) lines << QString::fromStdString(warning);
    QString line = QString::fromUtf8("配置警告：") + lines.front();
    if (lines.size() > 1) line += QString::fromUtf8("（另有 %1 条，见提示）").arg(lines.size() - 1);
    透明标签1->setText(line);
    透明标签1->setToolTip(lines.join('\n'));
}

void MainWindow::keepOutcomesOfCollatedSearch() {
    failedSources_ = 0;
    QStringList lines;
    const SourceCatalog& sources = session_.sources();  // those of the search collected, as the panel's
    const std::vector<std::optional<SourceOutcome>> outcomes = session_.outcomes();
    for (std::size_t place = 0; place < statuses_.size() && place < outcomes.size() && place < sources.size(); ++place) {
        if (!sources[place].enabled) continue;
        const std::optional<SourceOutcome>& outcome = outcomes[place];
        if (outcome && isFailure(outcome->kind)) ++failedSources_;
        // A source collected before it answered has no outcome: its status still says it was fetching.
        const QString status = outcome ? statuses_[place].label->text() : QString::fromUtf8("未完成");
        QString line = fromGbk(sources[place].name()) + QString::fromUtf8("：") + status;
        if (outcome && !outcome->gaveRows()) line += QStringLiteral(" — ") + QString::fromStdString(describeOutcome(*outcome));
        lines << line;
    }
    outcomesTip_ = lines.join('\n');
}

void MainWindow::showResultsSummary() {
    if (!collated_ || shownPage_ <= 0) return;
    QString summary = QString::fromUtf8("第%1页 · %2 条").arg(shownPage_).arg(超级列表框1->rowCount());
    if (failedSources_ > 0)
        summary += QString::fromUtf8(" · <span style=\"color:%1\">%2 个来源失败</span>")
                       .arg(kFailedInk.name())
                       .arg(failedSources_);
    resultsSummary_->setText(summary);
    resultsSummary_->setToolTip(outcomesTip_);
    resultsSummary_->show();
}

void MainWindow::applyListEmptied(quint64 cycle) {
    // The signal is queued from the worker: by the time it arrives, 获取结果 may have closed its cycle and
    // filled the list, which must then stay.
    if (cycle == shownCycle_ && session_.cycleOpen() && session_.currentCycle() == cycle) 超级列表框1->clear();
}

void MainWindow::pollSources() {
    if (!session_.allReported()) return;
    // Every report the session took was posted to this window before it counted: show them all before
    // the panel goes, so every count stands beside the list it made.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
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
    std::vector<ResultRow> rows = session_.collectResults();
    sayWhenNoSiteWasReached();
    超级列表框1->appendRows(std::move(rows));
    keepOutcomesOfCollatedSearch();
    collated_ = true;
    showResultsSummary();
    emit searchCollected();
    if (panelStale_) rebuildStatusPanel();  // the search it showed has ended
}

}  // namespace musha
