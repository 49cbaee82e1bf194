#!/usr/bin/env bash
# Builds everything and runs every test: test.sh [--sanitize | --tsan]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
if [ "${1:-}" = "--tsan" ]; then
  # ThreadSanitizer over the tests of the code that runs work on other threads or hands
  # it back through the run loop: operation queues, timers, page cleaning, autosave, and
  # the exports that draw, encode and compress pages on several threads, and saving,
  # whose file work runs on a worker.
  dir="$root/build-tsan"
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVG_SANITIZE_THREAD=ON -DVG_SHARD_TESTS=OFF \
    -DVG_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$dir" --target PlatformFoundationTests ZVDarevEroDocumentLoadingTests ZVDarevEroExportingTests -- -j"$(nproc)"
  cd "$dir"
  export QT_QPA_PLATFORM=offscreen
  export TSAN_OPTIONS="suppressions=$root/Tests/Support/ThreadSanitizerSuppressions.txt halt_on_error=1${TSAN_OPTIONS:+ $TSAN_OPTIONS}"
  ctest --output-on-failure --no-tests=error -j"$(nproc)" --timeout 300 \
    -R "Operation|RunLoop|Timer|NotificationCenter|PageCleaning|Autosave|AsynchronousSave|DuringAnArchiveSave|ZCKCBZ_Exporter|ZCKEPub_Exporter|ZCKZipWriter"
  exit
fi
# No debug information: test failures name their lines without it, and the sanitizer
# build adds the line tables its reports need.
dir=build-tests; args=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
if [ "${1:-}" = "--sanitize" ]; then dir=build-sanitize; args+=(-DVG_SANITIZE=ON -DVG_BUILD_BENCHMARKS=OFF); fi
"$root/scripts/build.sh" "$dir" "${args[@]}"
cd "$root/$dir"
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$root/Tests/Support/LeakSuppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# LeakSanitizer's exit-time tracer now and then dies on a loaded machine ("Tracer caught
# signal 11") after every test of a shard has passed: under the sanitizers a failed shard
# gets one more run.
repeat=()
if [ "${1:-}" = "--sanitize" ]; then repeat=(--repeat until-pass:2); fi
ctest --output-on-failure --no-tests=error -j"$(nproc)" --timeout 300 "${repeat[@]}"
