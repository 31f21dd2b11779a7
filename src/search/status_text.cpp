// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/status_text.h"

#include <string>

namespace musha {

Text reportStatus(int count) {
    return "\xB5\xC3\xB5\xBD\xBD\xE1\xB9\xFB" + std::to_string(count) + "\xCC\xF5";  // 得到结果 N 条
}

Text pageLabel(int page) {
    return "\xB5\xDA" + std::to_string(page) + "\xD2\xB3\xD7\xCA\xD4\xB4\xBD\xE1\xB9\xFB";  // 第 N 页资源结果
}

}  // namespace musha
