#!/usr/bin/env bash
# Installs every Debian package Tessarin needs to build, test and run.
# Idempotent: quick when everything is present; runs apt-get update only when
# something is missing.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang-format
  # Qt 6.4
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools
  qt6-networkauth-dev qt6-speech-dev qt6-declarative-dev
  # the script engine calls its native members through the engine's own
  # function objects
  qt6-declarative-private-dev
  qt6-image-formats-plugins qt6-speech-flite-plugin qt6-speech-speechd-plugin libqt6opengl6-dev
  # the interface's images are SVG: Qt's SVG image and icon plug-ins
  libqt6svg6
  libgl-dev libxkbcommon-dev
  # font configuration read on a worker while the window is built
  libfontconfig-dev
  # the program's heap, which gives a closed document's memory back whole
  libjemalloc-dev
  # PDF engine: MuPDF and the static libraries it links against
  libmupdf-dev libmujs-dev libgumbo-dev libopenjp2-7-dev libjbig2dec0-dev
  libjpeg-dev zlib1g-dev libfreetype-dev libharfbuzz-dev
  # XMP, printing, OCR layer (Ghostscript's PDF writer and sRGB profile,
  # Tesseract with the English data, the interface's only language)
  libxerces-c-dev libcups2-dev libgs-dev ghostscript libgs-common
  libtesseract-dev libleptonica-dev tesseract-ocr-eng
  # Update plug-in: package digests and signatures
  libssl-dev
  # file types: refusing to open files from documents that would run
  shared-mime-info
  # making Tessarin the default PDF viewer (xdg-mime)
  xdg-utils
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth qpdf openssl locales
  # window placement checked under a window manager: openbox, and the X
  # tools that read a window's frame and send it input
  openbox x11-utils xdotool
  # the start-up benchmark against the MuPDF viewer, looked at through Xlib
  mupdf libx11-dev
  # exported text and images checked against a reader other than the engine;
  # its pdftops writes the PostScript files a print job makes
  poppler-utils
  # printed fonts checked in other readers: a Type 1 and a TrueType program
  fonts-urw-base35 fonts-dejavu-core
  # small tools in scripts/ (the portfolio cover)
  python3
  # cloud credentials in the desktop secret service
  qtkeychain-qt6-dev
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Tests format and save numbers under a German numeric locale.
ensure_locales() {
  if locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then return 0; fi
  command -v locale-gen >/dev/null || return 0
  if grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  ensure_locales
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
ensure_locales
