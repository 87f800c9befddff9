#!/usr/bin/env bash
# Runs one scenario script headless with a fresh save and log in a temp folder.
# usage: run-scenario.sh PARKADE SCRIPT
set -euo pipefail
exe="$1"; script="$2"
args="$(sed -n '1s/^#! args://p' "$script")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# shellcheck disable=SC2086
"$exe" --headless --prefs "$tmp/prefs.dat" --log "$tmp/parkade.log" $args --script "$script"
