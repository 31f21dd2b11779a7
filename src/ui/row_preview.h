// SPDX-License-Identifier: GPL-3.0-or-later
// The preview of a row whose source has no detail page to fetch (a Torznab endpoint, a JSON or RSS source
// without a preview recipe): what the row itself knows, as a fragment for the preview window.
//
//   *previewHtml = toGbk(rowPreviewHtml(row));   // 标题, 大小, 做种, 下载, 来源, 发布, 详情 as the row has them
//
// Every text of the row came from a site: it is escaped, and the detail link is a link only when it is an
// http or https address.
#pragma once

#include <QString>

#include "sources/result_row.h"

namespace musha {

QString rowPreviewHtml(const ResultRow& row);

}  // namespace musha
