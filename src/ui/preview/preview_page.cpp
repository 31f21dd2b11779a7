// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/preview_page.h"

#include <QEvent>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace musha {

PreviewPage::PreviewPage(PreviewChannel& channel, bool allowImages) : QWidget(nullptr, Qt::Window), channel_(channel) {
    setObjectName("PreviewWindow");
    setWindowTitle(QString::fromUtf8("预览"));
    move(kDesignedPlace);
    resize(kOuterSize);  // made the outer size once the window manager has framed the window
    加载提示 = new QLabel(QString::fromUtf8("正在读取预览……"), this);
    加载提示->setObjectName(QString::fromUtf8("加载提示"));
    加载提示->setAlignment(Qt::AlignCenter);
    加载提示->setGeometry(kViewGeometry);
    designedClient_ = kOuterSize;  // until a window manager frames it
    channel_.onMessage = [this, allowImages](const PreviewMessage& message) {
        if (网页框1 == nullptr) {
            waiting_.push_back(message);
            return;
        }
        handle(message);
    };
    // The view is made once the note has been painted: starting the engine takes a second or more.
    allowImages_ = allowImages;
}

void PreviewPage::makeView() {
    if (网页框1 != nullptr) return;
    网页框1 = new FragmentView(this, allowImages_);
    网页框1->setObjectName(QString::fromUtf8("网页框1"));
    网页框1->setGeometry(加载提示->geometry());
    网页框1->hide();
    加载提示->raise();
    connect(网页框1, &QWebEngineView::loadFinished, this, [this] { fragmentLoaded(); });
    while (!waiting_.empty()) {
        const PreviewMessage message = std::move(waiting_.front());
        waiting_.pop_front();
        handle(message);
    }
}

void PreviewPage::handle(const PreviewMessage& message) {
    switch (message.kind) {
    case PreviewMessage::ShowFragment: showFragment(QString::fromUtf8(message.payload)); break;
    case PreviewMessage::ShowLoading: showNote(); break;
    case PreviewMessage::BringBack: bringBack(); break;
    case PreviewMessage::ReadState: sendState(QString::fromUtf8(message.payload)); break;
    case PreviewMessage::State:
    case PreviewMessage::Shown:
    case PreviewMessage::FragmentShown: break;  // only the helper sends them
    }
}

void PreviewPage::bringBack() {
    if (isMinimized())
        showNormal();
    else
        raise();
    activateWindow();
}

void PreviewPage::showNote() {
    fragmentAwaited_ = false;  // a fragment sent before the note is no longer the one awaited
    if (网页框1 != nullptr) 网页框1->hide();
    加载提示->show();
    if (painted_) {
        // The window is up already: the note is drawn now, and musha hears that it shows.
        加载提示->repaint();
        channel_.send({PreviewMessage::Shown, {}});
    }
}

void PreviewPage::showFragment(const QString& html) {
    fragmentAwaited_ = true;
    网页框1->showFragment(html);
}

void PreviewPage::fragmentLoaded() {
    // Only a fragment's own page takes the note's place: not the blank page the view opens on.
    if (!fragmentAwaited_ || 网页框1->url().scheme() != fragmentScheme()) return;
    fragmentAwaited_ = false;
    加载提示->hide();
    网页框1->show();
    channel_.send({PreviewMessage::FragmentShown, {}});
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
                                     网页框1->isLoading(), matches,
                                     !加载提示->isHidden() ? 加载提示->text() : QString()};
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
    if (type == QEvent::Paint && !painted_) {
        painted_ = true;
        channel_.send({PreviewMessage::Shown, {}});
        QTimer::singleShot(0, this, [this] { makeView(); });
    }
    return handled;
}

void PreviewPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At the designed size the view has the layout's size; beyond it, it takes every pixel the window gains.
    const QSize grown = size() - designedClient_;
    加载提示->setGeometry(QRect(kViewGeometry.topLeft(), (kViewGeometry.size() + grown).expandedTo(QSize(1, 1))));
    if (网页框1 != nullptr) 网页框1->setGeometry(加载提示->geometry());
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
