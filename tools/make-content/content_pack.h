// SPDX-License-Identifier: GPL-3.0-or-later
// What the generator writes, folder by folder.
#pragma once

#include "output.h"

// resources/: splash, table background, deal button, icons, the two sounds
// and resources.qrc.
void WriteResources(const OutputTree& resources);
// content/: image/ (catalogue, item pictures, name cards, spoken names, pages,
// backgrounds, clips) and bg.mid. The help file is compiled separately.
void WriteContent(const OutputTree& content);
// Contact sheet of every item beside its name card, and the eleven pages as
// PNG files, for looking the pack over.
void WritePreviews(const OutputTree& folder);
