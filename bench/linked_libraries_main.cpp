// SPDX-License-Identifier: GPL-3.0-or-later
// Does nothing but start and end: the cost of loading the libraries it is
// linked with. Built twice, with the program's libraries and with Qt's alone,
// so the start-up benchmark can tell what the audio libraries add to an exec.
#include <QtGlobal>

#ifdef WITH_PROGRAM_LIBRARIES
#include <SDL_mixer.h>
#include <cstdio>
#include <jpeglib.h>
#endif

int main(int argc, char**) {
#ifdef WITH_PROGRAM_LIBRARIES
    // Never true: only makes the linker keep the libraries.
    if (argc > 99) {
        Mix_Init(0);
        jpeg_std_error(nullptr);
    }
#endif
    return qMax(argc, 0) * 0;
}
