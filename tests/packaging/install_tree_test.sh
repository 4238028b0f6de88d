#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# install_tree_test.sh <build-dir>: installs into a temporary prefix and checks
# that the desktop entry, its icon, the AppStream file and the sample content
# pack are all where the entry and the launcher look for them, that the
# freedesktop validators accept the entry and the metainfo, and that the pack
# tool runs from the installed tree.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null

entry="$(find "$prefix/share/applications" -name '*.desktop' | head -1)"
[ -n "$entry" ] || { echo "FAILED: no desktop entry installed" >&2; exit 1; }
key() { sed -n "s/^$1=//p" "$entry" | head -1; }

desktop-file-validate "$entry" || fail "desktop-file-validate rejects $(basename "$entry")"
grep -qx 'Categories=Education;.*' "$entry" || fail "the entry is not in the Education category"
for k in Name 'Name\[zh_CN\]' Comment Icon; do
  [ -n "$(key "$k")" ] || fail "the entry has no $k"
done

# Exec and TryExec name commands in the installed bin folder.
for k in Exec TryExec; do
  command="$(key "$k" | cut -d' ' -f1)"
  [ -x "$prefix/bin/$command" ] || fail "$k=$command is not an installed command"
done

# The icon, in the hicolor theme at the sizes of its folders.
icon="$(key Icon)"
for size in 32 256; do
  file="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  if [ ! -f "$file" ]; then fail "no ${size}px icon $icon"; continue; fi
  actual="$(identify -format '%wx%h' "$file")"
  [ "$actual" = "${size}x${size}" ] || fail "the ${size}px icon is $actual"
done

# The AppStream file launches this very entry.
metainfo="$(find "$prefix/share/metainfo" -name '*.metainfo.xml' | head -1)"
if [ -z "$metainfo" ]; then
  fail "no AppStream metainfo installed"
else
  appstreamcli validate --no-net "$metainfo" >/dev/null || fail "appstreamcli rejects $(basename "$metainfo")"
  grep -q "<launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $(basename "$entry")"
  for tag in '<description>' '<content_rating' '<release ' '<caption>'; do
    grep -q "$tag" "$metainfo" || fail "the metainfo has no $tag"
  done
fi

# The launcher's default pack holds everything the program opens at start-up
# and from its menus.
pack="$prefix/share/tesselka/content"
for file in image/0.txt image/b0.jpg image/bg.jpg image/tui.avi image/chu.avi bg.mid 使用帮助.chm; do
  [ -f "$pack/$file" ] || fail "the installed content pack has no $file"
done
[ -x "$prefix/bin/tesselka" ] || fail "the program is not installed in bin"

# The pack tool is installed beside the program, passes the installed sample
# pack, and makes a pack from five photos with the sample pack it finds
# relative to its own place.
tool="$prefix/bin/tesselka-pack"
if [ ! -x "$tool" ]; then
  fail "tesselka-pack is not installed in bin"
else
  "$tool" check "$pack" >"$prefix/check.out" 2>&1 || fail "tesselka-pack check fails on the installed sample pack: $(cat "$prefix/check.out")"
  mkdir "$prefix/photos"
  for name in 主板 CPU 内存条 硬盘 光驱; do convert -size 80x60 xc:teal "$prefix/photos/$name.png"; done
  env -u TESSELKA_SAMPLE_PACK "$tool" make "$prefix/photos" "$prefix/my-pack" >"$prefix/make.out" 2>&1 ||
    fail "tesselka-pack make fails from the installed tree: $(cat "$prefix/make.out")"
  grep -qF "从示例内容包 $pack 复制了" "$prefix/make.out" ||
    fail "tesselka-pack make did not copy from the installed sample pack: $(cat "$prefix/make.out")"
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed tree in order"
