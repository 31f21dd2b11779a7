// HtmlView: a view that shows an HTML fragment as the content of a blank page. The real one is a web-page
// view that lives in a plugin of its own (musha-webview), loaded the first time a preview is shown, so the
// main program neither links nor starts a browser engine until then.
//
//   HtmlView* view = createHtmlView(parentWidget);   // owned by parentWidget
//   view->widget()->setGeometry(0, 8, 512, 440);
//   view->showFragment(html);                         // applied once the blank page has loaded
#pragma once

#include <functional>

#include <QString>
#include <QtPlugin>

class QWidget;

namespace musha {

class HtmlView {
public:
    virtual ~HtmlView() = default;

    // The view's widget (the object itself); it belongs to the parent it was created with.
    virtual QWidget* widget() = 0;

    // Makes `html` the content of the blank page, with scripts disabled; pictures and links load from their
    // absolute addresses. When the blank page has not finished loading yet, the fragment waits for it.
    virtual void showFragment(const QString& html) = 0;

    // The current document as HTML, delivered to `done` on the GUI thread (possibly later).
    virtual void readHtml(std::function<void(const QString&)> done) = 0;
};

// What the plugin offers.
class HtmlViewFactory {
public:
    virtual ~HtmlViewFactory() = default;
    virtual HtmlView* createView(QWidget* parent) = 0;
};

// A view from the plugin; a plain rich-text view (no remote pictures) when the plugin cannot be loaded.
HtmlView* createHtmlView(QWidget* parent);

}  // namespace musha

#define MushaHtmlViewFactory_iid "org.musha.HtmlViewFactory/1"
Q_DECLARE_INTERFACE(musha::HtmlViewFactory, MushaHtmlViewFactory_iid)
