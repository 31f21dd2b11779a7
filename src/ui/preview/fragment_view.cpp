#include "ui/preview/fragment_view.h"

#include <QBuffer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace musha {

namespace {

const QByteArray kScheme = "musha-fragment";

}  // namespace

void registerFragmentScheme() {
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local, like a file: the page may still load its pictures from the sites (see the view's settings).
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void FragmentSource::requestStarted(QWebEngineUrlRequestJob* job) {
    auto* body = new QBuffer(job);  // deleted with the job
    body->setData(fragment_);
    body->open(QIODevice::ReadOnly);
    job->reply("text/html;charset=utf-8", body);
}

FragmentView::FragmentView(QWidget* parent) : QWebEngineView(parent) {
    // The fragment comes from a web site: it is shown, never run.
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    source_ = new FragmentSource(this);
    page()->profile()->installUrlSchemeHandler(kScheme, source_);
    load(QUrl("about:blank"));
}

void FragmentView::showFragment(const QString& html) {
    // Served from memory rather than through setHtml, whose data: address cannot carry more than 2 MB.
    source_->setFragment(html.toUtf8());
    load(QUrl(QString::fromLatin1(kScheme) + ":/preview/" + QString::number(++shown_)));
}

void FragmentView::readHtml(std::function<void(const QString&)> done) { page()->toHtml(std::move(done)); }

}  // namespace musha
