#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# man_pages_test.sh <build-dir>: the manual pages, in English and in
# Chinese, as man renders them: each names every start option the program
# lists in --help, every settings key (named after its option), and every
# command tesselka-pack lists in its --help; the Chinese pages are Chinese.
set -euo pipefail
build="$(cd "$1" && pwd)"
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
command -v man >/dev/null || { echo "man is not installed: the pages were not read"; exit 0; }

render() { MANWIDTH=100 man -l "$1" 2>/dev/null; }
export QT_QPA_PLATFORM=offscreen
options="$("$build/src/ui/tesselka" --help | sed -n 's/^ *\(--[a-z-]*\).*/\1/p' | grep -vx -- '--help\(-all\)\{0,1\}')"
commands="$("$build/tools/pack/tesselka-pack" --help | sed -n 's/^  tesselka-pack \([a-z]*\).*/\1/p' | sort -u)"
[ "$(wc -w <<<"$options")" -ge 5 ] || fail "tesselka --help lists no options: $options"
grep -qx results <<<"$commands" || fail "tesselka-pack --help does not list results: $commands"

for language in en zh_CN; do
  dir="$build/packaging"; [ "$language" = en ] || dir="$build/packaging/$language"
  program_page="$(render "$dir/tesselka.1.gz")"
  pack_page="$(render "$dir/tesselka-pack.1.gz")"
  [ -n "$program_page" ] || { fail "no $language page tesselka(1) in $dir"; continue; }
  for option in $options; do
    grep -qF -- "$option" <<<"$program_page" || fail "the $language page tesselka(1) lacks $option"
    key="${option#--}"; key="${key#no-}"
    grep -qE -- "(^|[ ,*])$key=" <<<"$program_page" || fail "the $language page tesselka(1) lacks the settings key $key="
  done
  for marked in 'kiosk[$i]=true' 'examples/tesselka.conf' 'cmn-latn-pinyin'; do
    grep -qF -- "$marked" <<<"$program_page" || fail "the $language page tesselka(1) does not mention $marked"
  done
  for command in $commands; do
    grep -qE -- "^ +tesselka-pack $command( |$)" <<<"$pack_page" || fail "the $language page tesselka-pack(1) has no synopsis of $command"
  done
  render "$dir/tesselka-launch.1.gz" | grep -q TESSELKA_CONTENT || fail "the $language page tesselka-launch(1) lacks TESSELKA_CONTENT"
done

for page in tesselka tesselka-launch tesselka-pack; do
  render "$build/packaging/zh_CN/$page.1.gz" | grep -q '^名称' || fail "the Chinese page $page(1) has no 名称 section"
done

[ "$failures" -eq 0 ] || exit 1
echo "manual pages: $(wc -w <<<"$options") options and $(wc -w <<<"$commands") pack commands in English and Chinese"
