#!/usr/bin/env bash
# Builds the program and runs it: run.sh [-Key value ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" build -DVG_BUILD_TESTS=OFF -DVG_BUILD_BENCHMARKS=OFF
if [ $# -eq 0 ]; then set -- -ZVLoggingEnabled YES; fi
exec "$root/build/vignora" "$@"
