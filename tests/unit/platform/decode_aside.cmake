# SPDX-License-Identifier: GPL-3.0-or-later
tesselka_add_gtest(decode_aside_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/decode_aside_test.cpp
  LIBS platform QT)
