# SPDX-License-Identifier: GPL-3.0-or-later
tesselka_add_gtest(message_box_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/message_box_test.cpp
  LIBS platform
  QT)

tesselka_add_gtest(host_services_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/host_services_test.cpp
  LIBS platform)

tesselka_add_gtest(help_opener_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/help_opener_test.cpp
  LIBS platform
  QT)
