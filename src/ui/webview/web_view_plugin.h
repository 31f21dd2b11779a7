// musha-webview: the plugin that gives the preview a real web-page view (Qt WebEngine).
#pragma once

#include <QObject>
#include <QWebEngineView>

#include "ui/html_view.h"

namespace musha {

// A web engine view that is also the HtmlView the preview drives, so one object serves as both the
// widget and the fragment sink.
class WebHtmlView : public QWebEngineView, public HtmlView {
    Q_OBJECT
public:
    explicit WebHtmlView(QWidget* parent);

    // The view is itself the QWidget, so callers embed the very object they send fragments to.
    QWidget* widget() override { return this; }
    void showFragment(const QString& html) override;
    void readHtml(std::function<void(const QString&)> done) override;

private:
    void blankLoaded(bool ok);

    bool blankReady_ = false;
    QString pending_;
    bool hasPending_ = false;
};

// The metadata IID and Q_INTERFACES let a plugin loader instantiate this object and cast it to
// HtmlViewFactory.
class WebViewPlugin : public QObject, public HtmlViewFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MushaHtmlViewFactory_iid)
    Q_INTERFACES(musha::HtmlViewFactory)
public:
    HtmlView* createView(QWidget* parent) override { return new WebHtmlView(parent); }
};

}  // namespace musha
