// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/row_preview.h"

#include <QUrl>

#include "ui/gbk_qstring.h"
#include "ui/local_date.h"

namespace musha {

namespace {

// Wraps one labelled value in its own paragraph with the label in bold; the value is inserted
// exactly as given, so every caller escapes it first.
QString line(const char* label, const QString& escapedValue) {
    return QStringLiteral("<p><b>") + QString::fromUtf8(label) + QStringLiteral("</b>") + escapedValue +
           QStringLiteral("</p>");
}

// Decodes the row's GBK text and escapes it, so any markup in a site's text shows as characters.
QString escaped(const Text& text) { return fromGbk(text).toHtmlEscaped(); }

QString detailLine(const Text& detail) {
    const QString address = fromGbk(detail);
    const QUrl url(address, QUrl::StrictMode);
    // Only a strict parse with an http or https scheme becomes a link; anything else, such as a
    // magnet or ftp address, is shown escaped as plain text.
    const bool isWebAddress = url.isValid() && (url.scheme() == "http" || url.scheme() == "https");
    if (!isWebAddress) return line("详情：", address.toHtmlEscaped());
    // The href uses the URL's encoded form, escaped again for the attribute, while the visible
    // text stays the address as the site gave it.
    const QString href = QString::fromUtf8(url.toEncoded()).toHtmlEscaped();
    return line("详情：", QStringLiteral("<a href=\"") + href + QStringLiteral("\">") + address.toHtmlEscaped() +
                              QStringLiteral("</a>"));
}

}  // namespace

QString rowPreviewHtml(const ResultRow& row) {
    QString html = line("标题：", escaped(row.title));
    html += line("大小：", escaped(row.size));
    // Seeders, leechers and date are optional and add a line only when present; an empty detail
    // adds none.
    if (row.seeders) html += line("做种：", QString::number(*row.seeders));
    if (row.leechers) html += line("下载：", QString::number(*row.leechers));
    html += line("来源：", escaped(row.source));
    if (row.published) html += line("发布：", localDateText(*row.published));
    if (!row.detail.empty()) html += detailLine(row.detail);
    return html;
}

}  // namespace musha
