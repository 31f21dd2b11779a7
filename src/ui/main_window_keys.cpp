// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of MainWindow beyond Enter: pages, cancel-and-collect, the keyword box, and a double click on a row.
#include <QKeySequence>
#include <QShortcut>

#include "actions/thunder.h"
#include "ui/main_window.h"

namespace musha {

void MainWindow::addKeys() {
    const auto key = [this](const QKeySequence& sequence, void (MainWindow::*action)()) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    key(QKeySequence(Qt::ALT | Qt::Key_Left), &MainWindow::previousPage);
    key(QKeySequence(Qt::ALT | Qt::Key_Right), &MainWindow::nextPage);
    key(QKeySequence(Qt::Key_Escape), &MainWindow::collectWhileSearching);
    key(QKeySequence(Qt::CTRL | Qt::Key_L), &MainWindow::focusKeyword);
    // A double click on a row does what the first item of its menu does.
    connect(超级列表框1, &QAbstractItemView::doubleClicked, this, [this] {
        const Source* source = selectedRowSource();
        if (source != nullptr && offersThunder(*source))
            copyThunderAddress();
        else
            copyDownloadAddress();
    });
}

void MainWindow::collectWhileSearching() {
    if (结果框->isVisible()) collectResults();  // as 获取结果 does; no search, nothing to collect
}

void MainWindow::focusKeyword() {
    编辑框1->setFocus(Qt::ShortcutFocusReason);
    编辑框1->selectAll();
}

}  // namespace musha
