// SPDX-License-Identifier: GPL-3.0-or-later
// The one audio output of the program, opened on first use and shared by the
// answer sounds and the music device.
#pragma once

#include <functional>

// Opens SDL audio and SDL_mixer once: 44.1 kHz, 16-bit stereo, two reserved
// channels (the answer sounds, the spoken names). Returns whether
// the output is open; a failed open is tried again on the next call. An open
// output that sleeps is woken.
bool EnsureAudioOutput();

// The rate the device plays at (SDL may have opened it at another than the
// one asked for); the one asked for while the output is closed.
int AudioOutputFrequency();

// Asleep: open, its device locked on the output's thread, nothing mixed.
// Any thread may ask.
bool AudioOutputAsleep();
// Whether this is the thread that opened the output (the one that may wake it).
bool OnAudioOutputThread();
// Runs step on the output's thread, from its event loop (at once where the
// output was never opened).
void RunOnAudioOutputThread(std::function<void()> step);

// Whether the output is open now (awake or asleep); opens nothing.
bool AudioOutputIsOpen();

// Closes the output if it is open (at program end).
void CloseAudioOutput();

// A step taken before the output closes, such as waiting for another thread
// that uses it; steps are taken in the order they were added.
void RunBeforeAudioOutputCloses(std::function<void()> step);

// An open output sleeps while it is silent: no sound plays, the music is
// paused, ended or absent, and nothing holds it awake. Asleep, the device
// thread stands still (it waits for the mixer's lock, which the output keeps
// on the thread that opened it), so an idle program makes no wakeups for its
// sound. Everything SDL_mixer holds stays as it was, the music's position
// included, and waking is immediate.

// Wakes the output before something is played on it. Only the thread that
// opened the output can wake it; elsewhere this does nothing.
void WakeAudioOutput();

// Something on the output may have gone quiet: the output looks once the
// current event is done and sleeps if all is silent. Callable from any
// thread, also from SDL_mixer's hooks on the audio thread.
void SleepAudioOutputWhenSilent();

// The music renders itself into the output (SDL_mixer's music hook) and
// says here whether it sounds now; the output sleeps only while it does not.
// Callable from any thread.
void SetMusicSounding(bool sounding);
// What the music said last.
bool MusicSoundingNow();

// Keeps the output awake while another thread is about to play on it (the
// music starting once it is prepared). Counted; callable from any thread.
void HoldAudioOutputAwake();
void ReleaseAudioOutputHold();

// Whether the device thread runs now: open and not asleep.
bool AudioOutputIsAwake();
