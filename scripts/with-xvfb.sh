#!/usr/bin/env bash
# Runs a command in an X server of its own: with-xvfb.sh <command> [args...] (screen
# VG_XVFB_SCREEN, 1920x1200x24 unless set). Each server
# takes a display number drawn at random from a wide range (servers that scan for a free
# number from 0 at the same moment can take each other's), and -displayfd says when it
# is ready; a number in use is given up for another.
set -euo pipefail
dir=$(mktemp -d)
server=
trap 'stop_server; rm -rf "$dir"' EXIT
# Starts a server; on return DISPLAY names it and `server` is its process.
start_server() {
  for _ in $(seq 1 20); do
    number=$((1000 + RANDOM % 30000))
    : >"$dir/display"
    Xvfb ":$number" -displayfd 3 -screen 0 "${VG_XVFB_SCREEN:-1920x1200x24}" -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
    server=$!
    for _ in $(seq 1 200); do
      [ -s "$dir/display" ] && break
      kill -0 "$server" 2>/dev/null || break
      sleep 0.05
    done
    if [ -s "$dir/display" ]; then
      export DISPLAY=":$number"
      return 0
    fi
    stop_server
  done
  cat "$dir/log" >&2
  echo "Xvfb did not start" >&2
  exit 1
}
stop_server() {
  [ -n "$server" ] || return 0
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=
}
# A client that finds the new server refusing it (rare, under heavy load) gets one more
# server; any other failure is the command's own.
for attempt in 1 2; do
  start_server
  status=0
  "$@" 2> >(tee "$dir/errors" >&2) || status=$?
  stop_server
  [ $status -ne 0 ] && [ $attempt -eq 1 ] && grep -q "could not connect to display" "$dir/errors" && continue
  break
done
exit $status
