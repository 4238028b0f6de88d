# SPDX-License-Identifier: GPL-3.0-or-later
tesselka_add_gtest(clip_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/avi_test_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/avi_reader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/avi_other_writers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/clip_player_test.cpp
  LIBS platform
  QT)
