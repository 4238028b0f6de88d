# SPDX-License-Identifier: GPL-3.0-or-later
tesselka_add_gtest(terminal_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/terminal_text_test.cpp
  LIBS platform
  QT)
