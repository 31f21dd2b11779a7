// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/fragment_guards.h"

#include "ui/preview/fragment_view.h"

namespace musha {

bool FragmentPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    return isMainFrame && url == expected_;
}

FragmentRequestFilter::FragmentRequestFilter(bool allowImages, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), allowImages_(allowImages) {}

void FragmentRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QString scheme = info.requestUrl().scheme();
    if (scheme == fragmentScheme() || scheme == QLatin1String("about") || scheme == QLatin1String("data")) return;
    const bool remotePicture = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeImage &&
                               (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    if (allowImages_ && remotePicture) return;
    info.block(true);
}

}  // namespace musha
