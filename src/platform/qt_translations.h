// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own words (the OK of a box, a text field's menu) in Chinese, like
// everything else the program says.
#pragma once

class QLocale;
class QTranslator;

// Installs Qt's translations for the locale when it is a Chinese one
// (zh_TW gets traditional characters), and the simplified Chinese ones for
// any other locale: the program speaks nothing but Chinese. Returns the
// translator installed, owned by the application, or nullptr when Qt's
// translation files are not installed (Debian's qt6-translations-l10n): Qt
// then keeps its English words.
QTranslator* LoadQtTranslations(const QLocale& locale);
