// SPDX-License-Identifier: GPL-3.0-or-later
// What keeps the preview to the fragment it shows: a page that never navigates anywhere but to the
// address it was asked to load, and a filter of the profile's requests that lets nothing of this machine
// (file:) and nothing remote through, except pictures when the user allows them.
//
//   auto* page = new FragmentPage(profile, view);
//   page->expect(address);                       // then page->load(address): the only navigation it takes
//   auto* filter = new FragmentRequestFilter(allowImages, view);
//   profile->setUrlRequestInterceptor(filter);
#pragma once

#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

namespace musha {

// A page whose main frame goes only to the address last expected, and whose frames go nowhere: links,
// forms, refreshes, dropped files and the documents of <iframe> and <object> are refused.
class FragmentPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

    // The address the page is about to load on our own behalf.
    void expect(const QUrl& address) { expected_ = address; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    QUrl expected_;
};

// Refuses every request but those the fragment is served by (its own scheme, about: and data:), and
// remote pictures (http and https, type image) when `allowImages` is set: pictures of hosts that are not
// of this machine or its local network (net/local_hosts.h).
class FragmentRequestFilter : public QWebEngineUrlRequestInterceptor {
public:
    FragmentRequestFilter(bool allowImages, QObject* parent);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    const bool allowImages_;
};

}  // namespace musha
