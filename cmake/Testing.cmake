# SPDX-License-Identifier: GPL-3.0-or-later
# tesselka_add_gtest(<name> SOURCES <files...> LIBS <targets...> [QT])
# One GoogleTest program; every case becomes a ctest entry. QT programs get a
# main that creates a QApplication on the offscreen platform and closes the
# audio output at the end (so they link platform); every program runs with
# the dummy SDL audio driver (set by both mains) so no sound device is
# needed.
include(GoogleTest)
function(tesselka_add_gtest name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  if(T_QT)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/qt_gtest_main.cpp)
    target_link_libraries(${name} PRIVATE ${T_LIBS} platform Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/gtest_main.cpp)
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  endif()
  # Labelled by their folder under tests/ (unit/game, ui, ...), so a build
  # can run a part of the suite: ctest -L '^unit/'.
  file(RELATIVE_PATH label "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 LABELS "${label}")
endfunction()
