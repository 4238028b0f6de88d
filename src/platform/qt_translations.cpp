// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Tries the locale's own Qt translation if it is Chinese, then the simplified one, and installs
// whichever loads first.
QTranslator* LoadQtTranslations(const QLocale& locale) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(QCoreApplication::instance());
    const bool chinese = locale.language() == QLocale::Chinese;
    // A Chinese locale whose own file does not load also falls through to qtbase_zh_CN.
    const bool loaded = (chinese && translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) ||
                        translator->load(QStringLiteral("qtbase_zh_CN"), folder);
    if (!loaded) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}
