#!/usr/bin/env bash
# Configures and builds one build tree: build.sh <dir> [extra cmake args...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
# clang (installed by install-deps.sh) compiles this tree faster than GCC, and its
# precompiled headers pay off; GCC builds it too when clang is missing.
# A compiler named on the command line (-DCMAKE_CXX_COMPILER=g++) is kept as given.
compiler=()
named=0
for arg in "$@"; do
  case "$arg" in -DCMAKE_CXX_COMPILER=*) named=1 ;; esac
done
if [ "$named" = 0 ] && command -v clang++ >/dev/null && command -v clang >/dev/null; then
  compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  cache="$root/$dir/CMakeCache.txt"
  # A tree configured with another compiler starts afresh, keeping the options given here.
  if [ -f "$cache" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$cache"; then
    rm -rf "$cache" "$root/$dir/CMakeFiles"
  fi
fi
cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compiler[@]}" "$@" >/dev/null
cmake --build "$root/$dir" -- -j"$(nproc)"
