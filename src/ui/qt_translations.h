// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in Chinese: the keyword box's menu (撤消, 剪切, 复制, …) and the message boxes' buttons
// (确定) read as the window does. The translations come from Qt's translation folder (Debian's
// qt6-translations-l10n).
//
//   const auto translations = qtChineseTranslations();
//   if (translations) QCoreApplication::installTranslator(translations.get());  // keep it while the app runs
#pragma once

#include <memory>

#include <QTranslator>

namespace musha {

// Qt's simplified-Chinese translations; null when they are not installed (Qt's English texts then stay).
std::unique_ptr<QTranslator> qtChineseTranslations();

}  // namespace musha
