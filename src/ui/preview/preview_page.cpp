// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/preview_page.h"

#include <QEvent>
#include <QWindow>

namespace musha {

PreviewPage::PreviewPage(PreviewChannel& channel, bool allowImages) : QWidget(nullptr, Qt::Window), channel_(channel) {
    setObjectName("PreviewWindow");
    setWindowTitle(QString::fromUtf8("预览"));
    move(kDesignedPlace);
    resize(kOuterSize);  // made the outer size once the window manager has framed the window
    网页框1 = new FragmentView(this, allowImages);
    网页框1->setObjectName(QString::fromUtf8("网页框1"));
    网页框1->setGeometry(kViewGeometry);
    designedClient_ = kOuterSize;  // until a window manager frames it
    channel_.onMessage = [this](const PreviewMessage& message) { handle(message); };
}

void PreviewPage::handle(const PreviewMessage& message) {
    switch (message.kind) {
    case PreviewMessage::ShowFragment: 网页框1->showFragment(QString::fromUtf8(message.payload)); break;
    case PreviewMessage::BringBack: bringBack(); break;
    case PreviewMessage::ReadState: sendState(QString::fromUtf8(message.payload)); break;
    case PreviewMessage::State: break;  // only the helper sends it
    }
}

void PreviewPage::bringBack() {
    if (isMinimized())
        showNormal();
    else
        raise();
    activateWindow();
}

void PreviewPage::sendState(const QString& counted) {
    // One state at a time, so that the answers go back in the order they were asked for.
    statesAsked_.push_back(counted);
    if (statesAsked_.size() == 1) answerFirstAsked();
}

void PreviewPage::answerFirstAsked() {
    if (statesAsked_.empty()) return;
    网页框1->countText(statesAsked_.front(), [this](int matches) {
        网页框1->readHtml([this, matches](const QString& html) {
            const PreviewState state{windowTitle(), frameGeometry(), 网页框1->geometry(), isMinimized(), html,
                                     网页框1->isLoading(), matches};
            channel_.send({PreviewMessage::State, state.encode()});
            statesAsked_.pop_front();
            answerFirstAsked();
        });
    });
}

bool PreviewPage::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) fitOuterFrame();
    return handled;
}

void PreviewPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At the designed size the view has the layout's size; beyond it, it takes every pixel the window gains.
    const QSize grown = size() - designedClient_;
    网页框1->setGeometry(QRect(kViewGeometry.topLeft(), (kViewGeometry.size() + grown).expandedTo(QSize(1, 1))));
}

void PreviewPage::fitOuterFrame() {
    // The layout gives the outer size, frame included; the frame is known only once the window manager
    // has framed the window, after the first show.
    if (fitted_ || windowHandle() == nullptr) return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull()) return;
    fitted_ = true;
    designedClient_ = kOuterSize.shrunkBy(frame);
    resize(designedClient_);
    move(kDesignedPlace);
}

}  // namespace musha
