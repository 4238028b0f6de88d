# SPDX-License-Identifier: GPL-3.0-or-later
tesselka_add_gtest(piece_voices_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/piece_voices_test.cpp
  LIBS media)
