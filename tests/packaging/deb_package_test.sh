#!/usr/bin/env bash
# deb_package_test.sh <build-dir>: makes the Debian package from the build,
# checks that it unpacks to the same tree as an install under /usr, that the
# launcher and program keep their execute bits, and that it depends on what
# the program needs at run time.
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

(cd "$work" && timeout 600 cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null)
deb="$(find "$work/out" -maxdepth 1 -name '*.deb' | head -1)"
[ -n "$deb" ] || { echo "FAILED: cpack made no .deb" >&2; exit 1; }

dpkg-deb -x "$deb" "$work/unpacked"
DESTDIR="$work/installed" cmake --install "$build" --prefix /usr >/dev/null
list() { (cd "$1" && find . -type f -printf '%p %m\n' | sort); }
if ! diff <(list "$work/installed") <(list "$work/unpacked") >"$work/tree.diff"; then
  fail "the package does not unpack to the installed tree:"; cat "$work/tree.diff" >&2
fi

depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libqt6widgets6 libjpeg62-turbo libsdl2-mixer-2.0-0 timgm6mb-soundfont fonts-arphic-uming; do
  grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed (Depends: $depends)"
done
[ "$(dpkg-deb -f "$deb" Package)" = tesselka ] || fail "the package is not named tesselka"

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb") unpacks to the installed tree; Depends: $depends"
