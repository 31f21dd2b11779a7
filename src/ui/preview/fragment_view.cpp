// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/fragment_view.h"

#include <chrono>
#include <memory>
#include <utility>

#include <QBuffer>
#include <QTimer>
#include <QWebEngineFindTextResult>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "ui/preview/fragment_guards.h"

namespace musha {

namespace {

const QByteArray kScheme = "musha-fragment";
// The engine drops what it was asked of a page that comes or goes (a search, the document's HTML), and
// the answer is owed all the same: one not given by then is given as "none".
constexpr std::chrono::seconds kAnswerBound{10};

// `done` as an answer given once: by the engine, or after kAnswerBound with `none`.
template <typename Value>
std::function<void(const Value&)> owedOnce(QObject* context, std::function<void(const Value&)> done, Value none) {
    auto owed = std::make_shared<std::function<void(const Value&)>>(std::move(done));
    const auto answer = [owed](const Value& value) {
        if (!*owed) return;
        const std::function<void(const Value&)> once = std::exchange(*owed, nullptr);
        once(value);
    };
    QTimer::singleShot(kAnswerBound, context, [answer, none = std::move(none)] { answer(none); });
    return answer;
}

}  // namespace

QString fragmentScheme() { return QString::fromLatin1(kScheme); }

void registerFragmentScheme() {
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // No flags: an ordinary remote-like scheme, not a local one, so its pages are given no file: access.
    QWebEngineUrlScheme::registerScheme(scheme);
}

void FragmentSource::requestStarted(QWebEngineUrlRequestJob* job) {
    auto* body = new QBuffer(job);  // deleted with the job
    body->setData(fragment_);
    body->open(QIODevice::ReadOnly);
    job->reply("text/html;charset=utf-8", body);
}

FragmentView::FragmentView(QWidget* parent, bool allowImages) : QWebEngineView(parent) {
    page_ = new FragmentPage(QWebEngineProfile::defaultProfile(), this);
    setPage(page_);
    // The fragment comes from a web site: it is shown, never run, and it reaches nothing of this machine.
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, allowImages);
    settings()->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    source_ = new FragmentSource(this);
    page_->profile()->installUrlSchemeHandler(kScheme, source_);
    page_->profile()->setUrlRequestInterceptor(new FragmentRequestFilter(allowImages, this));
    connect(page_, &QWebEnginePage::loadStarted, this, [this] { loading_ = true; });
    connect(page_, &QWebEnginePage::loadFinished, this, [this] {
        loading_ = false;
        // After every other handler of this load's end has seen the page it ended on.
        QMetaObject::invokeMethod(this, &FragmentView::showWaitingFragment, Qt::QueuedConnection);
    });
    navigate(QUrl("about:blank"));
}

FragmentView::~FragmentView() { page_->profile()->setUrlRequestInterceptor(nullptr); }

void FragmentView::showFragment(const QString& html) {
    waiting_ = html.toUtf8();
    if (!loading_) {
        showWaitingFragment();
        return;
    }
    // A load whose end never comes does not keep the fragment from showing.
    QTimer::singleShot(kAnswerBound, this, &FragmentView::showWaitingFragment);
}

void FragmentView::showWaitingFragment() {
    if (!waiting_) return;
    // Served from memory rather than through setHtml, whose data: address cannot carry more than 2 MB.
    source_->setFragment(*std::exchange(waiting_, std::nullopt));
    navigate(QUrl(fragmentScheme() + ":/preview/" + QString::number(++shown_)));
}

void FragmentView::navigate(const QUrl& address) {
    loading_ = true;  // at once: the engine's loadStarted comes later
    page_->expect(address);
    load(address);
}

void FragmentView::readHtml(std::function<void(const QString&)> done) {
    page()->toHtml(owedOnce<QString>(this, std::move(done), QString()));
}

void FragmentView::countText(const QString& text, std::function<void(int)> done) {
    // Only a fragment at rest is searched: the engine drops the search of a page that comes or goes, and
    // the answer is owed all the same.
    if (text.isEmpty() || loading_ || shown_ == 0) {
        done(0);
        return;
    }
    const auto answer = owedOnce<int>(this, std::move(done), -1);
    page()->findText(text, {}, [answer](const QWebEngineFindTextResult& found) { answer(found.numberOfMatches()); });
}

}  // namespace musha
