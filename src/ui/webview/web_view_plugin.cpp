#include "ui/webview/web_view_plugin.h"

#include <QWebEngineSettings>

namespace musha {

WebHtmlView::WebHtmlView(QWidget* parent) : QWebEngineView(parent) {
    // The fragment comes from a web site: it is shown, never run.
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    connect(this, &QWebEngineView::loadFinished, this, &WebHtmlView::blankLoaded);
    load(QUrl("about:blank"));
}

void WebHtmlView::blankLoaded(bool) {
    if (blankReady_) return;  // only the blank page's own load counts
    blankReady_ = true;
    if (hasPending_) showFragment(pending_);
}

void WebHtmlView::showFragment(const QString& html) {
    if (!blankReady_) {
        // Pasting before the blank page has loaded would land in a document that is then replaced.
        pending_ = html;
        hasPending_ = true;
        return;
    }
    hasPending_ = false;
    setHtml(html, QUrl("about:blank"));
}

void WebHtmlView::readHtml(std::function<void(const QString&)> done) { page()->toHtml(std::move(done)); }

}  // namespace musha
