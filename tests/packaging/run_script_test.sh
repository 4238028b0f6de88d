#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# run_script_test.sh <source-dir> <work-dir>: scripts/run as a newcomer meets
# it on a fresh machine. Every package reads as missing (dpkg-query finds
# none), apt-get only writes down what it is asked to install, and the
# script builds into a folder of its own without a display. What it asks
# for must hold no test tool, what it builds no test target, and the
# program it starts must come up and be photographed.
set -euo pipefail
source_dir="$(cd "$1" && pwd)"
work="$2"
rm -rf "$work"
mkdir -p "$work/bin"
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

asked="$work/apt-get.log"
cat >"$work/bin/dpkg-query" <<'SH'
#!/bin/sh
exit 1
SH
cat >"$work/bin/apt-get" <<SH
#!/bin/sh
echo "\$@" >>"$asked"
SH
cat >"$work/bin/sudo" <<'SH'
#!/bin/sh
exec "$@"
SH
chmod +x "$work/bin/"*

# The build from nothing is the same compile every run: ccache keeps its
# objects beside the work folder (which starts empty each time), so a run
# after the first compiles nothing that did not change. The program's splash
# pause is shortened for the screenshot as for the smoke tests.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(CCACHE_DIR="$work.ccache" CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if ! env -u DISPLAY PATH="$work/bin:$PATH" TESSELKA_BUILD_DIR="$work/build" TESSELKA_TEST_START_PAUSE_MS=300 \
    "${launcher[@]}" bash "$source_dir/scripts/run" >"$work/run.out" 2>&1; then
  fail "scripts/run failed: $(tail -20 "$work/run.out")"
fi

installed="$(grep -h '^install' "$asked" 2>/dev/null | tr ' ' '\n' | grep -v '^-' | grep -v '^install$' | sort -u || true)"
grep -qx qt6-base-dev <<<"$installed" || fail "scripts/run did not ask for the program's own packages: $installed"
# The test tools: the browser, the screen reader, the linter, the test and
# benchmark libraries and the fixtures' writers.
for tool in chromium orca lintian libgtest-dev libbenchmark-dev ffmpeg python3-mido appstream desktop-file-utils; do
  grep -qx "$tool" <<<"$installed" && fail "scripts/run installs the test tool $tool"
done

# Nothing of the tests or benchmarks was configured or built.
if [ -d "$work/build" ]; then
  tests="$(cd "$work/build" && ctest -N 2>/dev/null | sed -n 's/^Total Tests: //p')"
  [ "${tests:-0}" -eq 0 ] || fail "scripts/run's build has $tests tests"
  built="$(find "$work/build" -path '*/CMakeFiles' -prune -o -type f -executable -print |
    grep -Ev '/(src/ui/tesselka|tools/pack/tesselka-pack|packaging/tesselka-launch|tools/pinyin-table/unihan_readings)$' || true)"
  [ -z "$built" ] || fail "scripts/run built more than the program and the pack tool: $built"
  [ -x "$work/build/src/ui/tesselka" ] || fail "scripts/run did not build the program"
  [ -x "$work/build/tools/pack/tesselka-pack" ] || fail "scripts/run did not build tesselka-pack"
  [ -d "$work/build/tests" ] && fail "scripts/run configured the tests"
else
  fail "scripts/run built nothing in $work/build"
fi

# Without a display it photographs the main window and says where.
shot="$work/build/screenshot.png"
if [ ! -s "$shot" ]; then
  fail "no screenshot $shot"
elif ! grep -qxF "$shot" "$work/run.out"; then
  fail "scripts/run did not print the screenshot's path: $(tail -5 "$work/run.out")"
else
  size="$(identify -format '%wx%h' "$shot")"
  [ "${size%x*}" -ge 693 ] || fail "the screenshot is $size, smaller than the window"
fi

[ "$failures" -eq 0 ] || exit 1
echo "scripts/run asked for $(wc -l <<<"$installed") packages, none a test tool, and built only the program and the pack tool"
