tesselka_add_gtest(sound_font_choice_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_font_choice_test.cpp
  LIBS media QT)
