// SPDX-License-Identifier: GPL-3.0-or-later
// The shared audio output leaves the process's signals alone: SIGINT and
// SIGTERM must still end the program once sound is open.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/audio_output.h"

namespace {

TEST(AudioOutputTest, OpeningTheOutputKeepsTheDefaultSignalHandling) {
    ASSERT_TRUE(EnsureAudioOutput());
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal;
    }
}

}  // namespace
