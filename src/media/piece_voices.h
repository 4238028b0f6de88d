// SPDX-License-Identifier: GPL-3.0-or-later
// How many voices the synthesizer keeps for a piece. Each voice FluidSynth
// keeps costs about 10 KiB whether it sounds or not, and its default of 256
// is five times what a classroom tune sounds at once; too few, though, and
// it cuts notes off to make room for new ones.
#pragma once

#include <QByteArray>

// The most notes the piece holds at once, all tracks and channels together
// (a note-on with velocity 0 ends a note, and a note ended and begun at the
// same tick does not count twice). A piece in the player's form.
int MostNotesAtOnce(const QByteArray& playerForm);

// Eight voices for each note held at once (a note may sound layered and
// stereo zones, and the notes before it ring on in their release), never
// fewer than 48 nor more than FluidSynth's default 256.
int VoicesForPiece(const QByteArray& playerForm);
