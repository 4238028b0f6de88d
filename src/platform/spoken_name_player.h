// SPDX-License-Identifier: GPL-3.0-or-later
// Spoken names: short recordings from the content pack (image\sN.wav) played
// on a channel of the audio output of their own, so that a name and an
// answer's sound neither cut nor are cut by each other. A new name stops
// the one still speaking.
//
// Reading, checking and decoding a file take a thread of their own: the UI
// thread only asks, and never waits for the disk or the decoder. A sleeping
// output is woken only once the name is decoded and started, so that its
// first sample is in the first buffer mixed.
#pragma once

#include <string>
#include <string_view>

// Asks for the file named the way the program names it to be played;
// returns at once. A name asked for while another still waits to be read
// takes its place. A file that is missing, too large (MostSpokenNameBytes),
// not a PCM WAV or too long (MostSpokenNameSeconds) is not played, and
// nothing is said about it: spoken names are optional. Returns false when
// there is no audio output.
bool PlaySpokenName(std::string_view programPath);

// Stops the name speaking now and forgets one still waiting to be read.
void StopSpokenName();

// Waits until the name asked for last has been started or given up (tests).
void WaitForSpokenNameWorker();

// The program's path of the name sounding now, or empty when none is.
std::string SpokenNamePlaying();
