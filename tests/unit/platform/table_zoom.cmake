# SPDX-License-Identifier: GPL-3.0-or-later
tesselka_add_gtest(table_zoom_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/table_zoom_test.cpp
  LIBS platform)
