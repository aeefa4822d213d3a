#!/usr/bin/env bash
# Installs every Debian package that building, running and testing MirvoMirvo needs,
# but only those that are missing. Runs as root or through sudo.
#   --bench  also the peers the benchmarks compare with (libvips, Hugin, ImageMagick)
#   --fuzz   also clang with its sanitizer runtimes, for the fuzz targets
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev qt6-translations-l10n
  # Qt Multimedia plays the music and videos; its widgets show the videos, the libav plugin
  # decodes the MPEG and AVI pictures.
  qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  libfluidsynth-dev timgm6mb-soundfont
  # libvorbis encodes the MIDI music of HTML albums, rendered by FluidSynth, as Ogg Vorbis.
  libvorbis-dev libogg-dev
  libfreeimage-dev libjpeg62-turbo-dev libzip-dev
  # The decoding helper processes run under a seccomp filter: they open nothing themselves.
  libseccomp-dev
  # TurboJPEG's lossless transform turns JPEG files without re-encoding them.
  libturbojpeg0-dev
  # Quarter turns of PNG and TIFF files at their own depth: libpng re-encodes only the pixel
  # chunks (every other chunk is copied as it was), libtiff copies the tags and the compression.
  libpng-dev libtiff-dev
  # zlib: the compressed chunks of PNG files (colour profiles, texts) carried into batch results.
  zlib1g-dev
  # Scanners through SANE; its "test" device (in libsane1) serves the tests.
  libsane-dev libsane1
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core
  shared-mime-info desktop-file-utils xdg-utils
  unzip zip
  nodejs chromium
  xvfb xauth
  # Window tests under a window manager: what it shows and stacks, read from the X server
  # (xprop waits for the window manager; the tests link libxcb).
  matchbox-window-manager x11-utils libxcb1-dev
  # Tests only: ffprobe and ffmpeg read back the videos the video maker writes.
  ffmpeg
  # Tests only: jpegtran checks the lossless quarter turns of JPEG files.
  libjpeg-turbo-progs
  # Tests only: exiftool reads back the picture index (MPF) of turned JPEG files and takes
  # their further pictures out, writes the metadata of test pictures and reads back what
  # results keep.
  libimage-exiftool-perl
  # The print sheet tests read the PDF they print (pdfinfo, pdfimages, pdftoppm).
  poppler-utils
  # Tests only: setfacl and getfacl give files of a shared folder access control lists and read
  # them back after a save.
  acl
  # The linker of the test and program builds (CMake falls back to the default one without it).
  mold
)

# Benchmarks only: vipsthumbnail beside the thumbnail cache and the picture index, Hugin's
# command-line pipeline beside the panorama stitching, mogrify beside the batch run; the desktop
# backgrounds from which the turn benchmark makes its photographs.
BENCH_PACKAGES=(libvips-tools hugin-tools enblend imagemagick mate-backgrounds)
# Fuzz targets only: libFuzzer comes with clang.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

for arg in "$@"; do
  case "$arg" in
    --bench) PACKAGES+=("${BENCH_PACKAGES[@]}") ;;
    --fuzz) PACKAGES+=("${FUZZ_PACKAGES[@]}") ;;
    *) echo "install-deps.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

# Node packages of the browser tests, installed with npm into build/node of the source tree
# (the tests find them there through NODE_PATH): name@version, pinned.
NODE_PACKAGES=(
  playwright-core@1.65.1
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; then
    $SUDO apt-get update
    $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
  fi
fi

# Debian's nodejs comes without npm, which is a package of its own there; other builds of
# nodejs bring it along.
if ! command -v npm >/dev/null 2>&1; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing npm"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends npm
fi

# The node packages, each only when the installed version differs. A failure (no registry at
# hand) is reported and leaves the browser tests to fail with their own message.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
node_dir="$root/build/node"
for spec in "${NODE_PACKAGES[@]}"; do
  name="${spec%@*}"
  version="${spec##*@}"
  have=""
  if [ -f "$node_dir/node_modules/$name/package.json" ]; then
    have="$(node -p "require('$node_dir/node_modules/$name/package.json').version" 2>/dev/null || true)"
  fi
  if [ "$have" != "$version" ]; then
    echo "Installing node package $spec into $node_dir"
    mkdir -p "$node_dir"
    if ! (cd "$node_dir" && npm install --no-save --no-audit --no-fund --prefix "$node_dir" "$spec"); then
      echo "warning: could not install $spec; the browser tests will fail" >&2
    fi
  fi
done
