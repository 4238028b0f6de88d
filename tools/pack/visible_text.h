// SPDX-License-Identifier: GPL-3.0-or-later
// Text from a shared folder (a file's name, a pupil's name) shown to the
// teacher: a control character is written out as \xNN or \u{NNNN}, so no
// escape sequence planted in a name reaches her terminal or her page.
#pragma once

#include <QString>
#include <string>

QString VisibleText(const QString& text);
// The same for a name straight from the file system, in any encoding.
QString VisibleFileName(const std::string& name);
