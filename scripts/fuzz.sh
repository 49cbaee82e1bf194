#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time:
#   fuzz.sh [seconds per target (60)] [target ...]
# Corpora grow in build-fuzz/corpus/<target>; crashing inputs land in build-fuzz/artifacts/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift

# One entry per target: its name, then folders of seed inputs inside the source tree.
# A dictionary Tests/Fuzz/<name>.dict is used when it exists.
targets=(
  "XMLUnarchiverFuzzer Tests/Dozoruzidov/ZVFoundation/Fixtures/XML"
  "JSONUnarchiverFuzzer Tests/Dozoruzidov/ZVFoundation/Fixtures/JSON"
  "PackageUnarchiverFuzzer Tests/Dozoruzidov/ZVFoundation/Fixtures/Package"
  "DocumentOpenFuzzer Tests/Dozoruzidov/ZVFoundation/Fixtures/Package"
  "ImageDecodingFuzzer Resources"
)

build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVG_BUILD_FUZZERS=ON -DVG_BUILD_TESTS=OFF -DVG_BUILD_BENCHMARKS=OFF >/dev/null

selected=()
for entry in "${targets[@]}"; do
  name=${entry%% *}
  if [ $# -eq 0 ] || [[ " $* " == *" $name "* ]]; then selected+=("$entry"); fi
done
[ ${#selected[@]} -gt 0 ] || { echo "no such target: $*" >&2; exit 2; }
names=()
for entry in "${selected[@]}"; do names+=("${entry%% *}"); done
cmake --build "$build" --target "${names[@]}" -- -j"$(nproc)"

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
  for s in $seeds; do dirs+=("$root/$s"); done
  echo "== $name: $seconds s"
  "$build/Tests/Fuzz/$name" "${args[@]}" "${dirs[@]}" || status=1
done
exit $status
