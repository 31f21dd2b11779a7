// SPDX-License-Identifier: GPL-3.0-or-later
// FirstRunPanel: what the window shows where its result list is while no source can reach anything (the
// configuration a fresh installation has): one sentence saying so, and the three ways on, a button each:
// add a Torznab endpoint, add a source definition file, try the built-in simulator.
//
//   auto* panel = new FirstRunPanel(*list);   // a child of the list's parent, just above the list
//   connect(panel, &FirstRunPanel::simulatorWanted, window, &MainWindow::trySimulator);
//
// It covers the list exactly and follows it when the list moves or is resized. Its buttons come after the
// list in the Tab order.
#pragma once

#include <QPushButton>
#include <QWidget>

namespace musha {

class FirstRunPanel : public QWidget {
    Q_OBJECT
public:
    explicit FirstRunPanel(QWidget& list);

    QPushButton* addEndpointButton() const { return addEndpoint_; }
    QPushButton* addDefinitionButton() const { return addDefinition_; }
    QPushButton* simulatorButton() const { return simulator_; }

signals:
    void addEndpointWanted();
    void addDefinitionWanted();
    void simulatorWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stackJustAbove(QWidget& list);

    QWidget& list_;
    QPushButton* addEndpoint_ = nullptr;
    QPushButton* addDefinition_ = nullptr;
    QPushButton* simulator_ = nullptr;
};

}  // namespace musha
