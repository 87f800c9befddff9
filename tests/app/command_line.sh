#!/usr/bin/env bash
# Bad command lines against the real program: each must end at once with a clear message
# and exit 2 (or, where the run cannot do what it was asked, 1), never run for ever or
# pass in silence. usage: command_line.sh PARKADE (CASE_TIMEOUT: seconds a case may take, 120)
set -uo pipefail
exe="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
printf 'wait 1e300\n' >"$tmp/wait-forever.txt"
printf 'hold Space 1e300\n' >"$tmp/hold-forever.txt"
printf 'wait 0.5\n' >"$tmp/short.txt"
mkdir "$tmp/folder"

failures=0
# expected exit | text expected on stderr (or stdout) | arguments
cases=(
  "2|--seconds|--seconds inf"
  "2|--seconds|--seconds 1e308"
  "2|--seconds|--seconds -5"
  "2|--seconds|--seconds nan"
  "2|--render-scale|--render-scale nan"
  "2|--at|--screenshot $tmp/a.png --at nan"
  "2|is not a regular file|--script $tmp/folder"
  "2|there is no file|--script $tmp/missing.txt"
  "2|script line 1: wait takes a number of seconds from 0 to 604800|--script $tmp/wait-forever.txt"
  "2|script line 1: usage: hold KEY SECONDS (0 to 604800)|--script $tmp/hold-forever.txt"
  "2|--at 10 is after the end of the run (1 s)|--screenshot $tmp/b.png --at 10 --seconds 1"
  "2|--at 10 is after the end of the run (5 s)|--screenshot $tmp/c.png --at 10"
  "2|--at requires --screenshot|--at 2"
  "1|before --at 2: no screenshot was written|--script $tmp/short.txt --screenshot $tmp/d.png --at 2"
  "1|the screenshot $tmp/missing/e.png could not be written|--screenshot $tmp/missing/e.png --at 0.5 --seconds 1"
  "2|there is no level 99 in scene \"Game_Theme_1\"|--level 99"
  "2|there is no level 99 in scene \"Game_Theme_1\"|--bench-level 99"
  "2|there is no car 42 in scene \"Game_Theme_1\" (it has cars 1 to 8)|--level 1 --car 42"
  "2|there is no level 4 in scene \"Game_Theme_2\"|--scene Game_Theme_2 --level 4"
  "2|--level|--level 0"
  "2|--car|--car -1"
  "2|--size must be WxH|--size 1280x720junk"
  "2|--monkey|--monkey 0"
  "2|--monkey plays on its own|--monkey 5 --demo"
  "2|scene \"Nowhere\" is not in the build|--scene Nowhere"
)
for row in "${cases[@]}"; do
  IFS='|' read -r want text args <<<"$row"
  # shellcheck disable=SC2086
  out="$(timeout "${CASE_TIMEOUT:-120}" "$exe" --headless --prefs "$tmp/prefs.dat" --log "$tmp/parkade.log" $args 2>&1)"
  got=$?
  if [ "$got" != "$want" ] || [[ "$out" != *"$text"* ]]; then
    echo "FAIL: parkade $args: exit $got (want $want), output: ${out:0:400} (want: $text)"
    failures=$((failures + 1))
  fi
done

# The version, on stdout.
out="$("$exe" --version)" || { echo "FAIL: --version exits $?"; failures=$((failures + 1)); }
[[ "$out" == "parkade "[0-9]* ]] || { echo "FAIL: --version prints \"$out\""; failures=$((failures + 1)); }

echo "$((${#cases[@]} + 1 - failures)) of $((${#cases[@]} + 1)) command lines handled"
[ "$failures" -eq 0 ]
