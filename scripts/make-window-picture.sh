#!/usr/bin/env bash
# Remakes the README's picture of the window (docs/images/window.png): builds the
# picture tool in build/ and runs it in an X server of its own.
# Usage: make-window-picture.sh [build folder inside the tree, "build" unless given]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=${1:-build}
build="$root/$name"
"$root/scripts/install-deps.sh"
[ -f "$build/CMakeCache.txt" ] || "$root/scripts/build.sh" "$name" -DVG_BUILD_TESTS=OFF -DVG_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target MakeWindowPicture
mkdir -p "$root/docs/images"
# The fonts the program ships and DejaVu for the interface, as on a fresh machine.
QT_QPA_PLATFORM=xcb FONTCONFIG_FILE="$root/Tests/Support/fonts.conf" VG_XVFB_SCREEN=1400x900x24 \
  "$root/scripts/with-xvfb.sh" "$build/MakeWindowPicture" "$root/docs/images/window.png"
echo "wrote docs/images/window.png"
