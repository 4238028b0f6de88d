// SPDX-License-Identifier: GPL-3.0-or-later
// SDL and SDL_mixer (with FluidSynth and everything they bring along, some
// forty libraries; FluidSynth's own functions are found there too) are loaded at run time instead of at the exec: loading and
// starting them costs an exec over 20 ms, which would otherwise come before
// the splash. The program calls the functions it uses by their own names as
// always; this file provides them and hands each call on to the library.
#pragma once

// Starts loading the libraries on a thread of its own; returns at once.
// Called once the window system is up, so that the two loads do not queue
// for the dynamic loader.
void StartLoadingAudioLibrary();

// Waits for the libraries (loading them here if nobody started that) and
// says whether they are there. Without them no sound can be opened; any of
// their functions called anyway fails as SDL's do.
bool AudioLibraryLoaded();

// Whether FluidSynth's functions were found with them (waits like
// AudioLibraryLoaded). Without it the music cannot open; sounds still play.
bool SynthLibraryLoaded();
