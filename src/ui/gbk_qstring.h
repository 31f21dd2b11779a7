// SPDX-License-Identifier: GPL-3.0-or-later
// The crossing from the core's GBK text to Qt's strings, and the program's two message boxes.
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
// The box is wide enough that a window manager shows the whole title beside its buttons.
void showInformation(const QString& text);

// A critical box, in Chinese, saying that the configuration cannot be used and the program does not start;
// `problem` ("file:line: key: problem", as the reader words it) stands in it as it is. Returns when closed.
void showConfigurationError(const QString& problem);

}  // namespace musha
