# The music as the program renders it, against FluidSynth with the whole
# soundfont and all its default voices, and the memory it takes, on the
# sample pack's own tune as the content generator composes it (so only where
# the generator is built).
if(TARGET content_writers)
  tesselka_add_gtest(music_sound_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/music_sound_test.cpp ${CMAKE_CURRENT_LIST_DIR}/music_memory_test.cpp
            ${PROJECT_SOURCE_DIR}/tools/make-content/tune.cpp ${PROJECT_SOURCE_DIR}/tests/perf/memory_use.cpp
    LIBS media content_writers QT)
  target_include_directories(music_sound_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/make-content)
endif()
