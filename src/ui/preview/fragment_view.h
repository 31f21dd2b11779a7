// SPDX-License-Identifier: GPL-3.0-or-later
// FragmentView: the preview's web-page view. It opens on the blank page and shows an HTML fragment as the
// content of a page, with scripts disabled. The page stays the fragment: it navigates nowhere, loads no
// file: address, and fetches nothing remote except pictures, and those only when `allowImages` is set
// (fragment_guards.h).
//
//   registerFragmentScheme();            // once, before the QApplication is made
//   auto* view = new FragmentView(window, /*allowImages=*/false);
//   view->showFragment(html);           // any size: the page is served from memory, not from a data: URL
//   view->readHtml([](const QString& document) { ... });
#pragma once

#include <functional>
#include <optional>

#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace musha {

// Makes the scheme under which fragments are served known to the web engine.
void registerFragmentScheme();
// That scheme's name.
QString fragmentScheme();

class FragmentPage;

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
    FragmentView(QWidget* parent, bool allowImages);
    ~FragmentView() override;

    void showFragment(const QString& html);
    // The current document as HTML, delivered to `done` once, on the GUI thread, later: "" when the engine
    // does not answer in 10 s (it drops the question when a page comes or goes).
    void readHtml(std::function<void(const QString&)> done);
    // How often the view shows `text` in all its frames, delivered to `done` once, later: 0 at once for "",
    // before the first fragment and while a page loads; -1 when the engine does not answer in 10 s.
    void countText(const QString& text, std::function<void(int)> done);
    // From a navigation's start (asked, or the page's loadStarted) to the page's loadFinished.
    bool isLoading() const { return loading_; }

private:
    void navigate(const QUrl& address);  // the one way the page is sent anywhere
    void showWaitingFragment();


    FragmentPage* page_ = nullptr;      // owned by the view
    FragmentSource* source_ = nullptr;  // owned by the view
    int shown_ = 0;                     // each fragment gets an address of its own, so none is taken from a cache
    bool loading_ = false;
    // A fragment sent while a page loads: the engine reports overlapping navigations as one load, finished
    // before the newer page has come, so a fragment waits for the load before it (at most 10 s).
    std::optional<QByteArray> waiting_;
};

}  // namespace musha
