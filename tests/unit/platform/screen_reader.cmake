# SPDX-License-Identifier: GPL-3.0-or-later
tesselka_add_gtest(screen_reader_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/screen_reader_watch_test.cpp
  LIBS platform QT)
