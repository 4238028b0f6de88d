tesselka_add_gtest(midi_file_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/midi_file_test.cpp
  LIBS media)
