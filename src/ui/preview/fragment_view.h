// FragmentView: the preview's web-page view. It opens on the blank page and shows an HTML fragment as the
// content of a page, with scripts disabled; pictures and links load from their absolute addresses.
//
//   registerFragmentScheme();            // once, before the QApplication is made
//   auto* view = new FragmentView(window);
//   view->showFragment(html);           // any size: the page is served from memory, not from a data: URL
//   view->readHtml([](const QString& document) { ... });
#pragma once

#include <functional>

#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace musha {

// Makes the scheme under which fragments are served known to the web engine.
void registerFragmentScheme();

// Answers every request of the fragment scheme with the current fragment.
class FragmentSource : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void setFragment(QByteArray utf8Html) { fragment_ = std::move(utf8Html); }
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QByteArray fragment_;
};

class FragmentView : public QWebEngineView {
public:
    explicit FragmentView(QWidget* parent);

    void showFragment(const QString& html);
    // The current document as HTML, delivered to `done` on the GUI thread, later.
    void readHtml(std::function<void(const QString&)> done);

private:
    FragmentSource* source_ = nullptr;  // owned by the view
    int shown_ = 0;                     // each fragment gets an address of its own, so none is taken from a cache
};

}  // namespace musha
