// SPDX-License-Identifier: GPL-3.0-or-later
// The two answer sounds, synthesised: a bright chime for a right answer and a
// soft low buzz for a wrong one. Both fade in and out, so they start and end
// without a click.
#pragma once

#include <string>

// Stereo, 22050 Hz, 16 bits; exactly 163784 bytes of sample data.
std::string RightAnswerWave();
// Mono, 22050 Hz, 8 bits; exactly 22837 bytes of sample data.
std::string WrongAnswerWave();
