#!/usr/bin/env bash
# Renders the hicolor icons' PNG sizes from their SVG drawings (run after changing one;
# the PNGs are kept in the tree): render-icons.sh. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
theme="$root/Resources/Linux/icons/hicolor"
for context in apps mimetypes; do
  sizes="16 22 24 32 48 64 128 256"
  [ "$context" = apps ] && sizes="$sizes 512"
  for svg in "$theme/scalable/$context"/*.svg; do
    name=$(basename "$svg" .svg)
    for size in $sizes; do
      mkdir -p "$theme/${size}x${size}/$context"
      rsvg-convert -w "$size" -h "$size" "$svg" -o "$theme/${size}x${size}/$context/$name.png"
    done
  done
done
