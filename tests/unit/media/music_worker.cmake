# SPDX-License-Identifier: GPL-3.0-or-later
tesselka_add_gtest(music_worker_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/music_worker_test.cpp
  LIBS media QT)
