// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_translations.h"

#include <QLibraryInfo>
#include <QLocale>

namespace musha {

std::unique_ptr<QTranslator> qtChineseTranslations() {
    auto translator = std::make_unique<QTranslator>();
    // The window is Chinese whatever the locale, so Qt's texts are too.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

}  // namespace musha
