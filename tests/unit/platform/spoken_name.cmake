# SPDX-License-Identifier: GPL-3.0-or-later
tesselka_add_gtest(spoken_name_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/wave_header_test.cpp
  LIBS platform_files platform QT)
