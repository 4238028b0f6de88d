# SPDX-License-Identifier: GPL-3.0-or-later
tesselka_add_gtest(picture_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_test.cpp ${CMAKE_CURRENT_LIST_DIR}/jpeg_damage.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/jpeg_fixture.cpp
  LIBS platform PkgConfig::TURBOJPEG)
tesselka_add_gtest(picture_widget_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_widget_test.cpp ${CMAKE_CURRENT_LIST_DIR}/jpeg_damage.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/jpeg_fixture.cpp
  LIBS platform PkgConfig::TURBOJPEG
  QT)
