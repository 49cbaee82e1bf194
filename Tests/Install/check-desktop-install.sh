#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what the desktop finds there: the
# launcher entry (valid, naming our icon and document types), the document types in
# the MIME database (globs and the archive's magic), the hicolor icons at every size,
# the program's resources and its modules where the installed program looks
# for them.
# check-desktop-install.sh <build folder> [release|sanitized]
set -euo pipefail
build=$1
mode=${2:-release}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cmake --install "$build" --prefix "$prefix" >/dev/null
share="$prefix/share"

[ -x "$prefix/bin/vignora" ] || fail "no program in bin/"
[ -f "$share/vignora/Resources/en.lproj/Localizable.plist" ] || fail "no resources in share/vignora/Resources"
[ ! -e "$share/vignora/Resources/Linux" ] || fail "the desktop files were copied among the resources"
# The modules where the installed program looks for them, and only loaded on use.
for module in libvignora-objdetect.so libvignora-pdf.so libvignora-cups.so libvignora-sound.so libvignora-script.so libvignora-secret.so; do
  found=$(find "$prefix" -name "$module")
  [ -n "$found" ] && [ "$(basename "$(dirname "$found")")" = vignora ] || fail "no $module in a lib folder of its own"
done
# A sanitized build loads them at start (its leak checker cannot follow later loads).
if [ "$mode" = release ] && command -v readelf >/dev/null; then
  ! readelf -d "$prefix/bin/vignora" | grep -q 'opencv_\|poppler\|libcups\|Multimedia\|Qml\|libsecret' || fail "the program links a module's libraries"
fi

desktop="$share/applications/vignora.desktop"
[ -f "$desktop" ] || fail "no launcher entry"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop" || fail "launcher entry invalid"; fi
grep -qx 'Icon=vignora' "$desktop" || fail "launcher entry does not name the icon"
for type in application/x-vignora-archive application/x-vignora-document application/x-vignora-template; do
  grep -q "MimeType=.*$type;" "$desktop" || fail "launcher entry does not open $type"
done

[ -f "$share/mime/packages/vignora.xml" ] || fail "no MIME types"
if command -v update-mime-database >/dev/null; then
  # The install ran the MIME database's update: its tables know our types.
  [ -f "$share/mime/mime.cache" ] || fail "the MIME database was not updated"
  grep -q 'application/x-vignora-archive:\*\.vignora' "$share/mime/globs2" || fail "*.vignora unknown"
  grep -q 'application/x-vignora-document:\*\.comicdoc' "$share/mime/globs2" || fail "*.comicdoc unknown"
  grep -q 'application/x-vignora-template:\*\.xgtemplate' "$share/mime/globs2" || fail "*.xgtemplate unknown"
  grep -q 'fXgV' "$share/mime/mime.cache" || fail "the archive's magic is unknown"
fi
if command -v update-desktop-database >/dev/null; then
  grep -q 'application/x-vignora-archive=vignora.desktop' "$share/applications/mimeinfo.cache" ||
    fail "the launcher is not registered for the archive"
fi

icons="$share/icons/hicolor"
[ -f "$icons/scalable/apps/vignora.svg" ] || fail "no scalable application icon"
for size in 16 22 24 32 48 64 128 256 512; do
  [ -f "$icons/${size}x${size}/apps/vignora.png" ] || fail "no ${size}px application icon"
done
for type in archive document template; do
  [ -f "$icons/scalable/mimetypes/application-x-vignora-$type.svg" ] || fail "no scalable $type icon"
  for size in 16 22 24 32 48 64 128 256; do
    [ -f "$icons/${size}x${size}/mimetypes/application-x-vignora-$type.png" ] || fail "no ${size}px $type icon"
  done
done
# Each PNG is the size its folder says.
for png in "$icons"/*x*/*/*.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  width=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$width" = "$size" ] || fail "$png is $width, not $size"
done
echo "installed and checked in $prefix"
