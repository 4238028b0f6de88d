// SPDX-License-Identifier: GPL-3.0-or-later
// How long start-up holds the splash before the main window comes.
#pragma once

#include <QByteArray>

// The classroom's pause: three seconds of the splash.
inline constexpr int StartUpPauseMilliseconds = 3000;

// The variable the smoke tests set to shorten the pause: they start the
// program dozens of times and would otherwise spend most of their time
// looking at the splash. It is a number of milliseconds.
inline constexpr char StartUpPauseVariable[] = "TESSELKA_TEST_START_PAUSE_MS";

// The pause for a value of that variable: the whole pause when it is unset
// or is not a whole number from 0 up to the whole pause (so it can only
// shorten the wait, never lengthen it), the given milliseconds otherwise.
int StartUpPauseFor(const QByteArray& variable);

// The pause this run takes, from the environment.
int StartUpPause();
