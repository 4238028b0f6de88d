// SPDX-License-Identifier: GPL-3.0-or-later
// Making a complete content pack from a folder of photos: the catalogue in
// GBK, a 120 x 120 card of every photo, a 120 x 145 name card of every item,
// the spoken name of every item (image/sN.wav, unless --no-speech), the
// pinyin of every name (image/py.txt: the name list's, else guessed), the
// confusable items of a name list (image/confusions.txt),
// and the pages, backgrounds, clips, music and help of the sample pack
// where the new pack has none of its own.
#pragma once

#include <QString>
#include <ostream>

struct MakeRequest {
    QString PhotoFolder;
    QString PackFolder;
    // The pack the shared files are copied from; empty: not found.
    QString SamplePack;
    // Overwrite the catalogue and the item pictures of a pack already there.
    bool Force = false;
    // Speak every name into image/sN.wav.
    bool Speech = true;
    // A count of the photos done on the error stream (a terminal).
    bool ShowProgress = false;
    // A teacher's name list (name, pinyin, confusable names) in CSV; empty: none.
    QString NameList = QString();
};

// Makes the pack, then checks it and prints the check's findings and
// summary to out; refusals go to err. The new pack is built beside the
// folder and swapped in whole (PackBuild): a refusal, a failed write or a
// stop leaves the folder as it was. Returns the exit status: 0 made and no
// error found, 1 refused or the check found an error, 2 a folder could not
// be read or written, 130 stopped by Ctrl-C or SIGTERM.
int MakePack(const MakeRequest& request, std::ostream& out, std::ostream& err);
