tesselka_add_gtest(midi_presets_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/midi_presets_test.cpp
  LIBS media)
tesselka_add_gtest(sound_font_subset_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_font_subset_test.cpp
  LIBS media)

# The subset played by the real synth beside the whole font. Only this test
# links FluidSynth itself.
if(NOT TARGET PkgConfig::FLUIDSYNTH)
  pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
endif()
tesselka_add_gtest(sound_font_render_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_font_render_test.cpp
  LIBS media PkgConfig::FLUIDSYNTH)
