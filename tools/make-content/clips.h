// SPDX-License-Identifier: GPL-3.0-or-later
// The answer-feedback clips: a green tick that draws itself and a red cross
// that shakes, 64 x 64, ten frames at ten frames a second, looping.
#pragma once

#include "avi_writer.h"

IndexedClip RightAnswerClip();
IndexedClip WrongAnswerClip();
