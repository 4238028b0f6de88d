# SPDX-License-Identifier: GPL-3.0-or-later
tesselka_add_gtest(midi_file_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/midi_file_test.cpp
  LIBS media)
