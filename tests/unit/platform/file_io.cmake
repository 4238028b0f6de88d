# SPDX-License-Identifier: GPL-3.0-or-later
tesselka_add_gtest(file_io_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_io_test.cpp
  LIBS platform
  QT)
