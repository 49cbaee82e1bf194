#!/usr/bin/env bash
# Builds everything and runs every test: test.sh [--sanitize]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# Line tables only: enough for test failures and sanitizer reports, far cheaper to build.
dir=build-tests; args=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
if [ "${1:-}" = "--sanitize" ]; then dir=build-sanitize; args+=(-DVG_SANITIZE=ON -DVG_BUILD_BENCHMARKS=OFF); fi
"$root/scripts/build.sh" "$dir" "${args[@]}"
cd "$root/$dir"
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$root/Tests/Support/LeakSuppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
ctest --output-on-failure -j"$(nproc)" --timeout 300
