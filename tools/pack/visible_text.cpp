// SPDX-License-Identifier: GPL-3.0-or-later
#include "visible_text.h"

#include <QFile>

namespace {

// C0, DEL and C1 controls, and the marks that turn text around or hide it
// (a name could otherwise pass for another one).
bool IsHidden(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF || c == 0xFFFD;
}

}  // namespace

QString VisibleText(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (!IsHidden(c) && c != '\\')
            shown += QString::fromUcs4(&c, 1);
        else if (c == '\\')
            shown += QStringLiteral("\\\\");
        else if (c < 0x100)
            shown += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QChar('0'));
        else
            shown += QStringLiteral("\\u{%1}").arg(uint(c), 4, 16, QChar('0'));
    }
    return shown;
}

QString VisibleFileName(const std::string& name) {
    // A byte that is no UTF-8 comes back from decodeName as U+FFFD or a
    // lone surrogate; both are shown as escapes rather than guessed at.
    return VisibleText(QFile::decodeName(QByteArray::fromStdString(name)));
}
