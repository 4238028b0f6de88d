// SPDX-License-Identifier: GPL-3.0-or-later
// The small box that asks a pupil for a name when the results are logged
// and none was given on the command line.
#pragma once

#include <QString>

class QWidget;

// The name as typed (spaces at the ends dropped); "匿名" when the box is
// left empty or closed.
QString AskPupilName(QWidget* parent);

extern const char* const AnonymousPupil;
// Longer names are cut: a name goes into every row and every file name.
constexpr int MaxPupilNameLength = 40;
QString PupilNameOrAnonymous(const QString& typed);
