#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config lld clang
  qt6-base-dev libplist-dev nlohmann-json3-dev libtinyxml2-dev libarchive-dev zlib1g-dev libssl-dev
  libcairo2-dev libpixman-1-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev libboost-dev lib2geom-dev
  zip unzip poppler-utils python3
  liblcms2-dev icc-profiles-free libpoppler-glib-dev qt6-image-formats-plugins libgif-dev libopenjp2-7-dev
  libjpeg-dev libpng-dev ghostscript libjpeg-turbo-progs
  libpango1.0-dev libharfbuzz-dev libfribidi-dev fonts-comic-neue fonts-humor-sans fonts-courier-prime
  libopencv-core-dev libopencv-imgproc-dev libopencv-objdetect-dev libtbb-dev libhwy-dev qt6-declarative-dev qt6-multimedia-dev
  libzip-dev libdeflate-dev epubcheck
  libpoppler-cpp-dev
  opencv-data
  desktop-file-utils
  xvfb xauth libxtst-dev libx11-dev libxcb1-dev
  # the launch benchmark learns of a window's first frame from the X server's Damage extension
  libxdamage-dev
  # a window manager for the interface tests that resize and maximise windows
  openbox
  # toolbar images: the fallback icon theme, and Qt's SVG reader to draw it and ours
  adwaita-icon-theme libqt6svg6
  # the keychain (the desktop's secret service), and a keyring of its own for its tests
  libsecret-1-dev gnome-keyring dbus-daemon libsecret-tools
  # print jobs through libcups; the printing tests start a CUPS scheduler of their own
  libcups2-dev cups-daemon
)
missing=()
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# clang's sanitizer runtimes come in a package named by its major version.
runtime="libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
if ! installed "$runtime"; then
  echo "Installing: $runtime"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "$runtime" >/dev/null
fi
