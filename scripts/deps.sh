# Shared by scripts/run and scripts/test: installs the Debian packages the
# project needs, but only those that are missing, so a ready machine goes
# straight to the build.
PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev libxcb1-dev libturbojpeg0-dev libjpeg62-turbo-dev libsdl2-mixer-dev
  # Qt's high-DPI headers, for changing the zoom while the program runs (F11)
  qt6-base-private-dev
  # the music's synthesizer, driven directly (its headers; the library comes with SDL_mixer)
  libfluidsynth-dev
  # tesselka-pack's speech engine for the spoken names, and its voices
  libespeak-ng-dev libespeak-ng1 espeak-ng-data
  # Qt's own words (a box's 确定) in Chinese
  qt6-translations-l10n
  timgm6mb-soundfont fonts-arphic-uming fonts-wqy-zenhei qt6-image-formats-plugins
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils libx11-dev python3 openbox
  # shared packs (FILE.tesselka) are zip archives read and written with libarchive;
  # GNU time measures the import's peak memory in the tests
  libarchive-dev time
  # other people's writers of clips and music, for the tests' fixtures
  ffmpeg python3-mido
  desktop-file-utils appstream dpkg-dev file scdoc lintian
  dbus at-spi2-core python3-gi gir1.2-atspi-2.0
  # gdbus, for the smoke tests to set the accessibility bus's status as a screen reader does
  libglib2.0-bin
  # the screen reader whose speech the smoke tests check (a test tool only)
  orca
  chromium
)

# clang with its sanitizer and libFuzzer runtimes, for the sanitizer build
# of .ci/run and for scripts/fuzz.
CLANG_PACKAGES=(clang libclang-rt-14-dev)

install_missing_packages() {
  install_missing "${PACKAGES[@]}"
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

build_project() {
  local root="$1"
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build" -j"$(nproc)"
}
