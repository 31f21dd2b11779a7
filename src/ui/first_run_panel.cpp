// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/first_run_panel.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/artwork.h"

namespace musha {

namespace {

// The sentence the panel shows above its buttons; it is stored as UTF-8 and turned into a QString
// with fromUtf8.
const char* const kFirstRunNothingReached =
    "还没有能搜到结果的来源：添加一个 Torznab 端点或来源定义文件，或先试用内置模拟站点。";

}  // namespace

// The panel's parent is the list's parent, so it is a sibling of the list rather than its child;
// that lets it cover the list while keeping the list's own position in the layout.
FirstRunPanel::FirstRunPanel(QWidget& list) : QWidget(list.parentWidget()), list_(list) {
    setObjectName("FirstRunPanel");
    // A filled white background, so the rows of the list underneath never show through the panel.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setFont(artwork::uiFont(13));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(10);
    // The stretch of 1 above and the stretch of 2 below place the sentence and the buttons about a
    // third of the way down the panel.
    layout->addStretch(1);
    auto* sentence = new QLabel(QString::fromUtf8(kFirstRunNothingReached), this);
    sentence->setObjectName("nothingReached");
    sentence->setWordWrap(true);
    layout->addWidget(sentence);
    layout->addSpacing(8);
    const auto button = [this, layout](const char* text, const char* name) {
        auto* made = new QPushButton(QString::fromUtf8(text), this);
        made->setObjectName(name);
        // The button is not auto-default, so it does not turn into the default button when it
        // takes focus.
        made->setAutoDefault(false);
        layout->addWidget(made, 0, Qt::AlignLeft);
        return made;
    };
    addEndpoint_ = button("添加 Torznab 端点（Jackett / Prowlarr）", "addTorznabEndpoint");
    addDefinition_ = button("添加来源定义文件…", "addDefinitionFile");
    simulator_ = button("试用内置模拟站点", "trySimulator");
    layout->addStretch(2);
    connect(addEndpoint_, &QPushButton::clicked, this, &FirstRunPanel::addEndpointWanted);
    connect(addDefinition_, &QPushButton::clicked, this, &FirstRunPanel::addDefinitionWanted);
    connect(simulator_, &QPushButton::clicked, this, &FirstRunPanel::simulatorWanted);

    // The geometry must match before the filter is installed; from then on eventFilter keeps the
    // two in step.
    setGeometry(list.geometry());
    list.installEventFilter(this);
    stackJustAbove(list);
    setTabOrder(&list, addEndpoint_);
    setTabOrder(addEndpoint_, addDefinition_);
    setTabOrder(addDefinition_, simulator_);
}

void FirstRunPanel::stackJustAbove(QWidget& list) {
    // Siblings are drawn in the order of their parent's children: under the one that lies just above the list.
    const QObjectList& siblings = parentWidget()->children();
    // The search starts just after the list in its parent's child order, looking for the first
    // plain widget sibling other than the panel itself.
    for (qsizetype i = siblings.indexOf(&list) + 1; i < siblings.size(); ++i) {
        auto* sibling = qobject_cast<QWidget*>(siblings[i]);
        if (sibling != nullptr && sibling != this && !sibling->isWindow()) {
            stackUnder(sibling);
            return;
        }
    }
    // No widget lies above the list, so the panel goes to the top of its parent's children.
    raise();
}

bool FirstRunPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only a move or a resize of the list is handled; the event is never consumed, so the list
    // still gets it.
    if (watched == &list_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        setGeometry(list_.geometry());
    return QWidget::eventFilter(watched, event);
}

}  // namespace musha
