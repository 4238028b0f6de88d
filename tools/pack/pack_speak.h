// SPDX-License-Identifier: GPL-3.0-or-later
// Spoken names for a pack that has none yet (the sample pack, one made by
// hand or with --no-speech): image/sN.wav for every catalogue line N, spoken
// by the same voice as make's.
#pragma once

#include <QString>
#include <ostream>

struct SpeakRequest {
    QString PackFolder;
    // Replace the spoken names already there too, a teacher's own recordings
    // among them; without it they are kept.
    bool Force = false;
};

// Writes the missing spoken names (all with Force) and swaps the pack in
// whole (PackBuild): a failed write or a stop leaves it as it was. Returns
// the exit status: 0 done, 1 the catalogue cannot be read, 2 the folder
// cannot be read or written or speech failed, 130 stopped.
int SpeakPack(const SpeakRequest& request, std::ostream& out, std::ostream& err);
