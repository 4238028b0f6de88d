# SPDX-License-Identifier: GPL-3.0-or-later
tesselka_add_gtest(picture_ahead_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_ahead_test.cpp ${PROJECT_SOURCE_DIR}/tests/support/jpeg_fixture.cpp
  LIBS platform PkgConfig::TURBOJPEG QT)
