// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/preview_page.h"

#include <QEvent>
#include <QTimer>
#include <QUrl>

#include "text/frame_tags.h"

namespace musha {

PreviewPage::PreviewPage(PreviewChannel& channel, bool allowImages) : channel_(channel), allowImages_(allowImages) {
    // The view is made once the note has been painted (starting the engine takes a second or more); what
    // musha asks before then waits for it.
    channel_.onMessage = [this](const PreviewMessage& message) {
        if (网页框1 == nullptr) {
            waiting_.push_back(message);
            return;
        }
        handle(message);
    };
}

void PreviewPage::makeView() {
    if (网页框1 != nullptr) return;
    网页框1 = new FragmentView(this, allowImages_);
    网页框1->setObjectName(QString::fromUtf8("网页框1"));
    网页框1->setGeometry(viewArea());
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
    case PreviewMessage::ShowFragment:
        // Frames made inert: an <iframe srcdoc> is a document that no address check sees.
        showFragment(QString::fromStdString(neutralisedFrameTags(
            std::string_view(message.payload.constData(), static_cast<std::size_t>(message.payload.size())))));
        break;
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
    const bool handled = PreviewFrame::event(event);
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        channel_.send({PreviewMessage::Shown, {}});
        QTimer::singleShot(0, this, [this] { makeView(); });
    }
    return handled;
}

void PreviewPage::viewAreaChanged(const QRect& area) {
    if (网页框1 != nullptr) 网页框1->setGeometry(area);
}

}  // namespace musha
