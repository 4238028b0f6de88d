// SPDX-License-Identifier: GPL-3.0-or-later
// Damage done to JPEG fixtures the way a hostile or broken file would have
// it: a frame header that lies about the size, scans that carry nothing.
// Shared by the picture tests and the fuzzing corpus.
#pragma once

#include <string>

// Rewrites the size in the frame header (FF C0 baseline or FF C2
// progressive), leaving the data as it was.
std::string WithClaimedSize(std::string jpeg, int width, int height);

// Puts `count` copies of the last scan's header, each an empty scan, before
// the end of the picture: libjpeg only warns about them, and would run
// through each over the whole picture.
std::string WithEmptyScans(const std::string& jpeg, int count);

// The scans in the stream (its FF DA markers; entropy-coded data never
// holds one).
int ScansIn(const std::string& jpeg);
