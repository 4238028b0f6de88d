// SPDX-License-Identifier: GPL-3.0-or-later
// Test main for programs that need a QApplication: widgets are drawn on the
// offscreen platform and sound goes to SDL's dummy driver unless the caller
// chose otherwise; there is no session bus. Like the program's own main, it closes the audio output
// at the end, which frees the cached answer sounds and the music stream.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/audio_output.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (qgetenv("SDL_AUDIODRIVER").isEmpty()) qputenv("SDL_AUDIODRIVER", "dummy");
    // Never the desktop's session bus: a screen reader running there would
    // switch the spoken names off. Tests that want a bus start their own.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tesselka-tests-start-their-own-bus");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int status = RUN_ALL_TESTS();
    CloseAudioOutput();
    return status;
}
