// SPDX-License-Identifier: GPL-3.0-or-later
// Short embedded sounds, played asynchronously on one channel of the shared
// audio output: a new sound replaces one that still plays.
#pragma once

#include <QString>
#include <string_view>

// Plays the embedded wave "TUI" or "CHU" (the name compared without regard to
// case) from the Qt resources (":/sounds/<NAME>.wav"). Returns at once. A
// sound that cannot be played (unknown name, no audio output) is not
// reported; the result says whether playback started, for tests.
bool PlayEmbeddedSound(std::string_view name);

// Plays the wave stored at resourcePath (a Qt resource path such as
// ":/sounds/TUI.wav") the same way. Decoded sounds are kept for the next
// time. Returns whether playback started.
bool PlaySoundResource(const QString& resourcePath);

// The resource path of the sound sounding now, or empty when none is.
QString SoundPlaying();

// Stops a sound that is playing (used when the program ends).
void StopSounds();

// Frees the decoded sounds (before the audio output closes).
void ForgetSoundCache();
