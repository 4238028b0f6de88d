// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a soundfont is one FluidSynth can load, judged before the music is
// opened: a teacher's font that is cut short, damaged or no soundfont at all
// must fail the open as a missing one does (the program says
// "音乐设备启用出错！"), not leave the music silently unplayed once the synth
// is built on its worker. The check runs on the UI thread, so it reads only
// the file's lists and its preset data (each within a bound) and decodes no
// sample.
#pragma once

#include <QIODevice>

#include <string>

// The RIFF chunk spans the file exactly; the information, sample and preset
// lists are where FluidSynth 2.3 looks for them and as it reads them; the
// preset data's nine tables are whole, their indices run forward within
// their tables, and each table holds the records they count. A font whose
// preset data is larger than the bound the subset reads (16 MiB) is refused
// too: no General MIDI font comes near it.
bool SoundFontLoadable(QIODevice& font);

// The same for a file on disk; false when it cannot be opened.
bool SoundFontFileLoadable(const std::string& path);
