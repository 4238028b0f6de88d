# SPDX-License-Identifier: GPL-3.0-or-later
tesselka_add_gtest(media_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mci_device_test.cpp
  LIBS media QT)

tesselka_add_gtest(no_audio_output_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/no_audio_output_test.cpp
  LIBS media QT)
