// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The teacher's guide (docs/教师手册.md) as a page of the help, so a
// teacher finds it from 使用帮助 too, in a kiosk and without a browser:
// md4c's HTML renderer writes the body, the page takes the head and the
// style sheet of the help's other pages.
QString GuidePageHtml(const QString& markdown);
