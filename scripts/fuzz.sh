#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time:
#   fuzz.sh [seconds per target (60)] [target ...]
# Corpora grow in build-fuzz/corpus/<target>; crashing inputs land in build-fuzz/artifacts/.
# FUZZ_JOBS sets the build's parallel jobs (all cores when unset); FUZZ_NO_BUILD=1 runs
# the targets as built, so that several runs can go on side by side.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift

# One entry per target: its name, then seed folders or files, inside the source tree or
# absolute (a missing one is skipped; files are copied into the corpus), and libFuzzer
# flags of its own (words starting with "-"). A dictionary Tests/Fuzz/<name>.dict is used
# when it exists.
targets=(
  "XMLUnarchiverFuzzer Tests/Dozoruzidov/ZVFoundation/Fixtures/XML"
  "JSONUnarchiverFuzzer Tests/Dozoruzidov/ZVFoundation/Fixtures/JSON Tests/Fuzz/Seeds/JSONUnarchiver"
  "PackageUnarchiverFuzzer Tests/Dozoruzidov/ZVFoundation/Fixtures/Package"
  "DocumentOpenFuzzer Tests/Dozoruzidov/ZVFoundation/Fixtures/Package"
  "ImageDecodingFuzzer Resources Tests/Fuzz/Seeds/ThumbnailCache"  # thumbnail-cache entries too
  "ScriptParserFuzzer Tests/Fuzz/Seeds/ScriptParser"
  "RichTextFuzzer Tests/Fuzz/Seeds/RichText"
  "RecipeFuzzer Resources/Filters -timeout=120"  # the painted looks take long under the sanitizers
  "JavaScriptNodeFuzzer Tests/Fuzz/Seeds/JavaScriptNode"
  "PDFPictureFuzzer Tests/Fuzz/Seeds/PDFPicture Resources/Images Resources/question-mark.png"
  "ColorProfileFuzzer /usr/share/color/icc/ghostscript"
  "PaletteFuzzer Tests/Dozoruzidov/ZVGraphics2DKit/Fixtures/Colour"
  "GradientFuzzer Tests/Dozoruzidov/ZVGraphics2DKit/Fixtures/Colour"
  "PageFormatFuzzer Resources/PageTypes.plist"
  "PropertyListFuzzer Tests/Fuzz/Seeds/PropertyList Tests/Platform/Foundation/Fixtures -timeout=60"  # lists near the budget take long under the sanitizers
  # Seeds itself with copies made from a document of its own; the seed folder adds file
  # lists and picture lists naming a crafted package.
  "PasteboardFuzzer Tests/Fuzz/Seeds/Pasteboard"
)

build="$root/build-fuzz"

selected=()
for entry in "${targets[@]}"; do
  name=${entry%% *}
  if [ $# -eq 0 ] || [[ " $* " == *" $name "* ]]; then selected+=("$entry"); fi
done
[ ${#selected[@]} -gt 0 ] || { echo "no such target: $*" >&2; exit 2; }
names=()
for entry in "${selected[@]}"; do names+=("${entry%% *}"); done
if [ "${FUZZ_NO_BUILD:-0}" != 1 ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVG_BUILD_FUZZERS=ON -DVG_BUILD_TESTS=OFF -DVG_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$build" --target "${names[@]}" -- -j"${FUZZ_JOBS:-$(nproc)}"
fi

status=0
mkdir -p "$build/artifacts"
for entry in "${selected[@]}"; do
  read -r name seeds <<<"$entry"
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
        -artifact_prefix="$build/artifacts/$name-")
  [ -f "$root/Tests/Fuzz/$name.dict" ] && args+=(-dict="$root/Tests/Fuzz/$name.dict")
  dirs=("$corpus")
  for s in $seeds; do
    if [[ $s == -* ]]; then args+=("$s"); continue; fi
    [[ $s == /* ]] || s="$root/$s"
    if [ -d "$s" ]; then dirs+=("$s"); elif [ -f "$s" ]; then cp -n "$s" "$corpus/"; fi
  done
  echo "== $name: $seconds s"
  LSAN_OPTIONS="suppressions=$root/Tests/Support/LeakSuppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}" QT_QPA_PLATFORM=offscreen \
    "$build/Tests/Fuzz/$name" "${args[@]}" "${dirs[@]}" || status=1
done
exit $status
