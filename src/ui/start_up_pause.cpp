// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/start_up_pause.h"

#include <QtGlobal>

// An unset variable reads as an empty array, which does not parse, so it gives 3000, as do "2s",
// "-1" and "3001".
int StartUpPauseFor(const QByteArray& variable) {
    bool isNumber = false;
    const int milliseconds = variable.trimmed().toInt(&isNumber);
    if (!isNumber || milliseconds < 0 || milliseconds > StartUpPauseMilliseconds) return StartUpPauseMilliseconds;
    return milliseconds;
}

int StartUpPause() { return StartUpPauseFor(qgetenv(StartUpPauseVariable)); }
