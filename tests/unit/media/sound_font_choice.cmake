# SPDX-License-Identifier: GPL-3.0-or-later
# Against FluidSynth itself (what it loads), with SoundFont 3 fixtures that
# libsndfile encodes.
if(NOT TARGET PkgConfig::SNDFILE)
  pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
endif()
tesselka_add_gtest(sound_font_choice_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_font_choice_test.cpp
  LIBS media PkgConfig::FLUIDSYNTH PkgConfig::SNDFILE QT)
