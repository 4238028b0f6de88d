# SPDX-License-Identifier: GPL-3.0-or-later
# Sanitizer and fuzzing builds, each in a build directory of its own.
#
# TESSELKA_SANITIZE: sanitizers for every target, as -fsanitize takes them
#   ("address,undefined"). Any error ends the program (no recovery), so a
#   test that runs into one fails.
# TESSELKA_FUZZ: also builds the libFuzzer harnesses of tests/fuzz (clang
#   only); every target is built with fuzzer coverage, the harnesses link
#   libFuzzer's own main.
set(TESSELKA_SANITIZE "" CACHE STRING "Sanitizers for every target, for example address,undefined")
option(TESSELKA_FUZZ "Build the libFuzzer harnesses (needs clang)" OFF)

if(TESSELKA_SANITIZE)
  add_compile_options(-fsanitize=${TESSELKA_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${TESSELKA_SANITIZE})
endif()

if(TESSELKA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TESSELKA_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
