// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/keyword_history.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include <iostream>

#include "results/search_history.h"

namespace musha {

KeywordHistory::KeywordHistory(QLineEdit* box, std::optional<std::filesystem::path> file)
    : QObject(box), box_(box), file_(std::move(file)) {
    setObjectName("KeywordHistory");
    load();
    // Attached to the box but not set as its completer: the box does not pop it up while the user types,
    // only the Down key does.
    completer_ = new QCompleter(&model_, this);
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setWidget(box_);
    connect(completer_, qOverload<const QString&>(&QCompleter::activated), this, &KeywordHistory::choose);
    box_->installEventFilter(this);
    // Return on an entry is taken here, before the completer and the window's Enter shortcut see it.
    completer_->popup()->installEventFilter(this);
}

void KeywordHistory::load() {
    keywords_.clear();
    if (!file_) return;
    HistoryRead read = loadSearchHistory(*file_);
    keywords_ = std::move(read.keywords);
    // At start the window keeps its look: a history that cannot be kept is said on stderr, and in the
    // window once a search tries to save it.
    if (!read.problem.empty()) std::cerr << "musha: warning: " + read.problem + "\n";
}

void KeywordHistory::setFile(std::optional<std::filesystem::path> file) {
    file_ = std::move(file);
    failureSaid_ = false;  // a save to the new file that fails is said again
    load();
}

void KeywordHistory::remember(const QString& keyword) {
    if (!file_) return;
    const std::string utf8 = keyword.toStdString();
    store([&utf8](std::vector<std::string> keywords) { return rememberKeyword(std::move(keywords), utf8); });
}

void KeywordHistory::clear() {
    keywords_.clear();
    if (file_) store([](std::vector<std::string>) { return std::vector<std::string>(); });
}

void KeywordHistory::store(const std::function<std::vector<std::string>(std::vector<std::string>)>& change) {
    HistorySave save = updateSearchHistory(*file_, change);
    if (save.error.empty()) {
        keywords_ = std::move(save.keywords);
        return;
    }
    keywords_ = change(std::move(keywords_));
    if (failureSaid_) return;
    failureSaid_ = true;
    emit saveFailed(QString::fromUtf8("搜索历史未能保存：") + QString::fromStdString(save.error));
}

void KeywordHistory::offer() {
    if (keywords_.empty()) return;
    QStringList list;
    for (const std::string& keyword : keywords_) list << QString::fromStdString(keyword);
    model_.setStringList(list);
    completer_->complete();
}

void KeywordHistory::choose(const QString& keyword) {
    completer_->popup()->hide();
    box_->setText(keyword);
    emit keywordChosen(keyword);
}

bool KeywordHistory::eventFilter(QObject* watched, QEvent* event) {
    if (watched == completer_->popup()) {
        const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        const int key = keyEvent ? static_cast<QKeyEvent*>(event)->key() : 0;
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        event->accept();
        if (event->type() == QEvent::ShortcutOverride) return true;
        const QModelIndex entry = completer_->popup()->currentIndex();
        if (entry.isValid())
            choose(entry.data().toString());
        else
            completer_->popup()->hide();  // nothing picked: the box keeps its text
        return true;
    }
    if (watched != box_) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
        !completer_->popup()->isVisible()) {
        offer();
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        // The box's own menu, with the history's item below it.
        QMenu* menu = box_->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        QAction* forget = menu->addAction(QString::fromUtf8("清除搜索历史"));
        forget->setObjectName("clearSearchHistory");
        forget->setEnabled(!keywords_.empty());
        connect(forget, &QAction::triggered, this, &KeywordHistory::clear);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace musha
