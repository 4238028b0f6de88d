# SPDX-License-Identifier: GPL-3.0-or-later
# The music as the program renders it, against FluidSynth with the whole
# soundfont and all its default voices (sample by sample at the synthesis
# rate, by its spectrum at the output's), and the memory it takes, on the
# sample pack's own tune as the content generator composes it (so only where
# the generator is built).
if(TARGET content_writers)
  tesselka_add_gtest(music_sound_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/music_sound_test.cpp ${CMAKE_CURRENT_LIST_DIR}/music_memory_test.cpp
            ${PROJECT_SOURCE_DIR}/tools/make-content/tune.cpp ${PROJECT_SOURCE_DIR}/tests/perf/memory_use.cpp
    LIBS media content_writers QT)
  target_include_directories(music_sound_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/make-content)
  # The spectra of the music before and after its resampling.
  pkg_check_modules(FFTW3 REQUIRED IMPORTED_TARGET fftw3)
  target_link_libraries(music_sound_tests PRIVATE PkgConfig::FFTW3)
endif()
