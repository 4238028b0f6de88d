# SPDX-License-Identifier: GPL-3.0-or-later
tesselka_add_gtest(results_log_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/results_log_test.cpp
  LIBS platform)
