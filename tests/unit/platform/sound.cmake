# SPDX-License-Identifier: GPL-3.0-or-later
tesselka_add_gtest(sound_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_player_test.cpp ${CMAKE_CURRENT_LIST_DIR}/audio_output_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/sound_test.qrc
  LIBS platform QT)
