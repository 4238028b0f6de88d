// SPDX-License-Identifier: GPL-3.0-or-later
// Test main for programs without widgets: sound goes to SDL's dummy driver
// unless the caller chose otherwise, so no sound device is needed.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", /*overwrite=*/0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
