#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# deb_package_test.sh <build-dir>: makes the Debian package from the build,
# checks that it unpacks to the same tree as an install under /usr, that the
# launcher and program keep their execute bits, that it depends on what
# the program needs at run time, and that it carries a working tesselka-pack
# (the only part that needs the speech engine), and that the desktop knows
# the type of a shared pack.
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
for needed in libqt6widgets6 libjpeg62-turbo libsdl2-mixer-2.0-0 libfluidsynth3 timgm6mb-soundfont fonts-arphic-uming xdg-utils \
  libespeak-ng1 libarchive13; do
  grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed (Depends: $depends)"
done
# The help shows inside the program without a .chm viewer: xchm is only recommended.
grep -q xchm <<<"$depends" && fail "the package depends on xchm (Depends: $depends)"
grep -q xchm <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "the package does not recommend xchm"
# The program uses only Qt's public interface: any Qt 6 of the same major
# line will do, so nothing pins the exact one it was built with.
if grep -q "qt6-base-abi" <<<"$depends"; then
  fail "the package pins the exact Qt it was built with (Depends: $depends)"
fi
[ "$(dpkg-deb -f "$deb" Package)" = tesselka ] || fail "the package is not named tesselka"

# The pack tool comes with the package and passes the packaged sample pack.
tool="$work/unpacked/usr/bin/tesselka-pack"
if [ ! -x "$tool" ]; then
  fail "the package has no executable usr/bin/tesselka-pack"
elif ! "$tool" check "$work/unpacked/usr/share/tesselka/content" >"$work/check.out" 2>&1; then
  fail "the packaged tesselka-pack fails on the packaged sample pack: $(cat "$work/check.out")"
fi

# Once installed, the desktop knows a shared pack's type, so a double click
# opens it with the launcher: the package's shared-mime-info entry, compiled
# as dpkg's trigger compiles it, read by xdg-mime as a GNOME desktop reads it.
# The file is a zip archive, which without the entry is all it is.
shared="$work/x.tesselka"
if ! "$tool" export "$work/unpacked/usr/share/tesselka/content" "$shared" >"$work/export.out" 2>&1; then
  fail "the packaged tesselka-pack cannot export the packaged sample pack: $(cat "$work/export.out")"
fi
update-mime-database "$work/unpacked/usr/share/mime"
filetype="$(cd "$work" && XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME="$work/no-home" \
  XDG_DATA_DIRS="$work/unpacked/usr/share" xdg-mime query filetype x.tesselka)"
[ "$filetype" = application/x-tesselka-pack ] || fail "xdg-mime query filetype x.tesselka gives $filetype"
grep -q '^MimeType=application/x-tesselka-pack;' "$work/unpacked/usr/share/applications/org.tesselka.Tesselka.desktop" ||
  fail "the desktop entry does not open application/x-tesselka-pack"

# The speech engine is the pack tool's alone: the program plays the spoken
# names as plain files.
needed_by() { readelf -d "$1" | grep -c 'NEEDED.*libespeak-ng' || true; }
[ "$(needed_by "$work/unpacked/usr/bin/tesselka-pack")" -eq 1 ] || fail "tesselka-pack does not link libespeak-ng"
[ "$(needed_by "$work/unpacked/usr/bin/tesselka")" -eq 0 ] || fail "the program links libespeak-ng"

# The installed machine's guides: a manual page for each program and the
# documentation folder.
for page in tesselka tesselka-launch tesselka-pack; do
  man="$work/unpacked/usr/share/man/man1/$page.1.gz"
  if [ ! -s "$man" ]; then
    fail "the package has no manual page $page(1)"
  elif ! zcat "$man" | grep -q "^\.TH \"\{0,1\}$page\"\{0,1\} \"\{0,1\}1"; then
    fail "usr/share/man/man1/$page.1.gz is not a manual page of $page"
  fi
done
for doc in README.md copyright changelog.gz 教师手册.md using.md packs.md examples/tesselka.conf; do
  [ -s "$work/unpacked/usr/share/doc/tesselka/$doc" ] || fail "the package has no usr/share/doc/tesselka/$doc"
done
# The Chinese pages are where man looks for them under a Chinese locale.
if command -v man >/dev/null; then
  for page in tesselka tesselka-launch tesselka-pack; do
    found="$(MANPATH="$work/unpacked/usr/share/man" man -L zh_CN -w "$page" 2>/dev/null || true)"
    [ "$found" = "$work/unpacked/usr/share/man/zh_CN/man1/$page.1.gz" ] ||
      fail "man -L zh_CN $page finds '$found', not the Chinese page"
  done
fi
# The example settings file, copied to the system's place as the guide says,
# is read without a line left out: every key in it is one the program knows.
example="$work/unpacked/usr/share/doc/tesselka/examples/tesselka.conf"
mkdir -p "$work/xdg/tesselka" "$work/home"
sed "s|/srv/tesselka-results|$work/results|" "$example" >"$work/xdg/tesselka/tesselka.conf"
mkdir -p "$work/results"
XDG_CONFIG_DIRS="$work/xdg" XDG_CONFIG_HOME="$work/home" HOME="$work/home" QT_QPA_PLATFORM=offscreen \
  SDL_AUDIODRIVER=dummy timeout 5 "$work/unpacked/usr/bin/tesselka" --pupil 小明 >"$work/example.out" 2>&1 || true
grep '设置文件' "$work/example.out" >&2 && fail "the example settings file has lines the program leaves out"

# Debian's hardening, read from each program as the dynamic loader sees it:
# position-independent, the relocations read-only and resolved at start
# (RELRO with BIND_NOW), and the stack protector compiled in.
for program in tesselka tesselka-pack; do
  elf="$work/unpacked/usr/bin/$program"
  # Each listing read whole first: grep -q leaving early would end readelf
  # with SIGPIPE, which pipefail counts as a failure.
  header="$(readelf -h "$elf")"; segments="$(readelf -lW "$elf")"
  dynamic="$(readelf -dW "$elf")"; symbols="$(readelf --dyn-syms -W "$elf")"
  grep -q 'Type:.*DYN' <<<"$header" || fail "$program is not a position-independent executable"
  grep -q GNU_RELRO <<<"$segments" || fail "$program has no RELRO segment"
  grep -Eq 'BIND_NOW|Flags:.* NOW' <<<"$dynamic" || fail "$program is not linked with BIND_NOW (-z now)"
  grep -q ' __stack_chk_fail@' <<<"$symbols" || fail "$program is built without the stack protector"
done

# The licence travels with the package: Debian's machine-readable copyright
# file, the teacher's guide and an example settings file beside the README.
head -1 "$work/unpacked/usr/share/doc/tesselka/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "usr/share/doc/tesselka/copyright is not in Debian's machine-readable format"

# lintian, where it is installed, finds no error and no warning, and none of
# its hardening tags (they are only informational, so shown with the info
# tags of the same run; only errors and warnings decide its exit status).
if command -v lintian >/dev/null; then
  if ! lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" >"$work/lintian.out" 2>&1; then
    fail "lintian: $(grep -E '^(E|W):' "$work/lintian.out" || cat "$work/lintian.out")"
  fi
  grep -E ' hardening-' "$work/lintian.out" >&2 && fail "lintian finds the programs lack hardening"
else
  echo "lintian is not installed: the package was not linted"
fi

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb") unpacks to the installed tree; Depends: $depends"
