# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's usual hardening, the flags dpkg-buildflags gives with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all, for every build that is not a
# sanitizer or fuzzing build (those instrument the same calls themselves):
# the stack protector, fortified libc calls, format-string checks, a
# read-only relocation table resolved at start (RELRO, BIND_NOW) and
# position-independent executables. The package test checks the result with
# readelf and lintian's hardening tags.
option(TESSELKA_HARDEN "Build with Debian's hardening flags" ON)

if(TESSELKA_HARDEN AND NOT TESSELKA_SANITIZE AND NOT TESSELKA_FUZZ)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # _FORTIFY_SOURCE needs an optimised build; a Debug build would only warn.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
