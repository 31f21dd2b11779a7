// SPDX-License-Identifier: GPL-3.0-or-later
// The crossing from the core's GBK text to Qt's strings, and the program's one kind of message box.
#pragma once

#include <string_view>

#include <QString>

#include "text/gbk_text.h"

namespace musha {

// GBK text as a QString, and back (characters GBK lacks become "?").
QString fromGbk(std::string_view text);
Text toGbk(const QString& text);

// A message box titled "信息：" with the information icon and an OK button, owned by no window; returns
// when the user closes it.
void showInformation(const QString& text);

}  // namespace musha
