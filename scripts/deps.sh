# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by scripts/run and scripts/test: installs the Debian packages the
# project needs, but only those that are missing, so a ready machine goes
# straight to the build. scripts/run needs only RUN_PACKAGES (building and
# starting the program and the pack tool); scripts/test adds TEST_PACKAGES.

# What building and running the program and tesselka-pack needs.
RUN_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev libxcb1-dev libturbojpeg0-dev libjpeg62-turbo-dev libsdl2-mixer-dev
  # the music's synthesizer, driven directly (its headers; the library comes with SDL_mixer)
  libfluidsynth-dev
  # tesselka-pack's speech engine for the spoken names, and its voices
  libespeak-ng-dev libespeak-ng1 espeak-ng-data
  # the Han characters' readings tesselka-pack guesses pinyin from, read at
  # build time (Unihan, compressed with bzip2), and the Kai face of the pinyin
  unicode-data libbz2-dev fonts-arphic-ukai
  # Qt's own words (a box's 确定) in Chinese
  qt6-translations-l10n
  # shared packs (FILE.tesselka) are zip archives read and written with libarchive
  libarchive-dev
  timgm6mb-soundfont fonts-arphic-uming fonts-wqy-zenhei qt6-image-formats-plugins
  # the table's face cut down to a catalogue's names: HarfBuzz's subsetter, fontconfig to find the face
  libharfbuzz-dev libfontconfig-dev
  # scripts/run without a display: its own X server, the window found and
  # photographed, and the close helper compiled against Xlib
  xvfb xauth xdotool imagemagick x11-utils libx11-dev
)

# What the tests, the benchmarks and the package checks need on top.
TEST_PACKAGES=(
  libgtest-dev libbenchmark-dev
  python3 openbox
  # the smoke test on Wayland: a headless compositor and Qt's Wayland plugin
  weston qt6-wayland
  # other people's writers of clips and music, for the tests' fixtures
  ffmpeg python3-mido
  # the Ogg Vorbis encoder of the SoundFont 3 fixtures (the library FluidSynth decodes them with),
  # and MuseScore's compressed General MIDI font, whose subset a render test plays
  libsndfile1-dev musescore-general-soundfont-small
  # the music's spectra, compared before and after its resampling
  libfftw3-dev
  desktop-file-utils appstream dpkg-dev file scdoc lintian man-db
  # the compiler cache of the run script's test, which builds from nothing every run
  ccache
  # the content generator's Markdown reader, for the teacher's guide in the help
  # (the -html package's headers need the parser's)
  libmd4c-dev libmd4c-html0-dev
  dbus at-spi2-core python3-gi gir1.2-atspi-2.0
  # gdbus, for the smoke tests to set the accessibility bus's status as a screen reader does
  libglib2.0-bin
  # the zh_CN locale and GBK charmap, compiled by the tests with localedef
  # to check the terminal lines of a GBK machine
  locales
  # the screen reader whose speech the smoke tests check (a test tool only)
  orca
  chromium
  # the report's test measures its time and peak memory; the shared folder's
  # test adds two accounts
  time passwd
)

# clang with its sanitizer and libFuzzer runtimes, for the sanitizer build
# of .ci/run and for scripts/fuzz.
CLANG_PACKAGES=(clang libclang-rt-14-dev)

install_run_packages() {
  install_missing "${RUN_PACKAGES[@]}"
}

install_missing_packages() {
  install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
}

# install_missing <package>...: installs those of the packages that are not
# installed yet.
install_missing() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# build_project <root> [build-folder]: everything, tests and benchmarks included.
build_project() {
  local root="$1" build="${2:-$1/build}"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSELKA_BUILD_TESTS=ON -DTESSELKA_BUILD_TOOLS=ON -DTESSELKA_BUILD_BENCH=ON >/dev/null
  cmake --build "$build" -j"$(nproc)"
}

# configure_for_running <root> [build-folder]: the build without tests,
# benchmarks or the content generator, so it needs none of their packages.
configure_for_running() {
  local root="$1" build="${2:-$1/build}"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSELKA_BUILD_TESTS=OFF -DTESSELKA_BUILD_TOOLS=OFF -DTESSELKA_BUILD_BENCH=OFF >/dev/null
}

# build_for_running <root> [build-folder]: the program and the pack tool alone.
build_for_running() {
  local root="$1" build="${2:-$1/build}"
  configure_for_running "$root" "$build"
  cmake --build "$build" -j"$(nproc)" --target tesselka tesselka-pack
}
