// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures, clips, music and help file of a pack, each opened the way
// the program opens it.
#pragma once

#include "check_findings.h"

// N.jpg (a Game 1 card, the Game 2 target) and aN.jpg (a Game 2 card) of
// every item: loadable, and of the size of the place they are drawn in.
void CheckItemPictures(FindingList& findings, int itemCount);
// The start page, the ten topic pages and the four table backgrounds, which
// are stretched over the table: loadable.
void CheckPagesAndBackgrounds(FindingList& findings);
// The two answer clips: they open and every frame decodes.
void CheckClips(FindingList& findings);
// bg.mid: there and a Standard MIDI File.
void CheckMusic(FindingList& findings);
// 使用帮助.chm: there, or else its web pages 使用帮助/index.html (the
// program shows an error box when neither is), and a compiled help file.
void CheckHelpFile(FindingList& findings);
// image/sN.wav of every item: the spoken names are optional, so a missing,
// unreadable, too large or too long one is a warning: that item is silent.
void CheckSpokenNames(FindingList& findings, int itemCount);
