#!/usr/bin/env bash
# Runs a command in a D-Bus session of its own whose secret service is a keyring of its
# own (gnome-keyring, unlocked, its files in a fresh folder removed afterwards):
# with-session-keyring.sh <command> [args...]. VG_SESSION_KEYRING=1 tells the command
# the keyring is there; without dbus-run-session or gnome-keyring-daemon the command runs
# as it is, without it.
set -euo pipefail
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  echo "with-session-keyring.sh: dbus-run-session or gnome-keyring-daemon is missing; no keyring" >&2
  exec "$@"
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -m 700 "$dir/runtime" "$dir/data"
export XDG_RUNTIME_DIR="$dir/runtime" XDG_DATA_HOME="$dir/data"
# The daemon leaves with the session bus when the command is done.
dbus-run-session -- bash -c '
  if printf %s vignora-tests | gnome-keyring-daemon --unlock --components=secrets >/dev/null; then
    export VG_SESSION_KEYRING=1
  else
    echo "with-session-keyring.sh: gnome-keyring-daemon did not start; no keyring" >&2
  fi
  exec "$@"' bash "$@" 2> >(grep -v "Failed to set fd limit" >&2)
