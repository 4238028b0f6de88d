// SPDX-License-Identifier: GPL-3.0-or-later
// SDL and SDL_mixer are not loaded with the program: they arrive when they are
// asked for, and then the program's calls reach them.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/audio_library.h"
#include "platform/audio_output.h"
#include "platform/sound_player.h"

namespace {

bool Mapped(const char* library) {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

TEST(AudioLibraryTest, TheAudioLibrariesArriveOnlyWhenAskedFor) {
    const char* libraries[] = {"libSDL2-2.0", "libSDL2_mixer", "libfluidsynth"};
    for (const char* library : libraries) EXPECT_FALSE(Mapped(library)) << library;
    StartLoadingAudioLibrary();
    ASSERT_TRUE(AudioLibraryLoaded());
    for (const char* library : libraries) EXPECT_TRUE(Mapped(library)) << library;
    ASSERT_TRUE(EnsureAudioOutput());
    EXPECT_TRUE(PlayEmbeddedSound("TUI"));
    CloseAudioOutput();
}

}  // namespace
