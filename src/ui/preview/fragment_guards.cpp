// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/fragment_guards.h"

#include "net/local_hosts.h"
#include "ui/preview/fragment_view.h"

namespace musha {

bool FragmentPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    // Every subframe navigation is refused; the main frame goes only to the exact address last
    // passed to expect.
    return isMainFrame && url == expected_;
}

FragmentRequestFilter::FragmentRequestFilter(bool allowImages, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), allowImages_(allowImages) {}

void FragmentRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QString scheme = info.requestUrl().scheme();
    // The fragment's own scheme, about: and data: pass at once, so a data: picture shows even when
    // allowImages_ is false.
    if (scheme == fragmentScheme() || scheme == QLatin1String("about") || scheme == QLatin1String("data")) return;
    const bool remotePicture = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeImage &&
                               (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    // A picture's address is the page author's choice: never one of this machine or its network.
    const bool remote = !isLocalNetworkHost(info.requestUrl().host(QUrl::EncodeUnicode).toStdString());
    if (allowImages_ && remotePicture && remote) return;
    // Everything else is blocked: file:, remote pages, styles and scripts, and pictures from a
    // host of this machine or its network.
    info.block(true);
}

}  // namespace musha
