// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed texts the search shows, in GBK.
//
//   reportStatus(25) == "得到结果25条"      pageLabel(2) == "第2页资源结果"
#pragma once

#include <string_view>

#include "text/gbk_text.h"

namespace musha {

inline constexpr std::string_view kFetchingStatus = "\xD5\xFD\xD4\xDA\xBB\xF1\xC8\xA1...";      // 正在获取...
inline constexpr std::string_view kFirstPageMessage = "\xD2\xD1\xCA\xC7\xB5\xDA\xD2\xBB\xD2\xB3";  // 已是第一页
inline constexpr std::string_view kUnknownSize = "\xCE\xB4\xD6\xAA";                                // 未知
inline constexpr std::string_view kMagnetPrefix = "magnet:?xt=urn:btih:";

// "得到结果" + count + "条": what a source shows when it has reported.
Text reportStatus(int count);

// "第" + page + "页资源结果".
Text pageLabel(int page);

}  // namespace musha
