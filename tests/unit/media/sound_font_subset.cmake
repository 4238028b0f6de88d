# SPDX-License-Identifier: GPL-3.0-or-later
tesselka_add_gtest(midi_presets_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/midi_presets_test.cpp
  LIBS media)
# libsndfile encodes the SoundFont 3 fixtures' Ogg Vorbis samples.
if(NOT TARGET PkgConfig::SNDFILE)
  pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
endif()
tesselka_add_gtest(sound_font_subset_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_font_subset_test.cpp
  LIBS media PkgConfig::SNDFILE)

# The subset played by the real synth beside the whole font. Only this test
# links FluidSynth itself.
if(NOT TARGET PkgConfig::FLUIDSYNTH)
  pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
endif()
tesselka_add_gtest(sound_font_render_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_font_render_test.cpp
  LIBS media PkgConfig::FLUIDSYNTH PkgConfig::SNDFILE)
