#!/usr/bin/env bash
# Plays levels by autopilot (parkade --bench-level N) and prints the difficulty curve as a
# Markdown table: level, mission type, spots, countdown, autopilot time, margin, stars, and
# how much faster than real time the headless run went.
#
# usage: tools/level-table.sh [-p PARKADE] [-t] [FIRST [LAST]]     (default levels 1 to 24)
#   -t  the truck theme's levels instead (parkade --bench-level N --scene Game_Theme_2),
#       default levels 1 to 3
#
# The margin is the share of the countdown left when the last spot was parked, summed over
# the spots; a Crash level has no countdown, so its margin is the share of the two-star play
# time (90 s) left. The exit status is 1 when the autopilot did not win every level.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exe=""
scene=()
defaultLast=24
while [ $# -gt 0 ]; do
  case "$1" in
    -p) exe="$2"; shift 2 ;;
    -t) scene=(--scene Game_Theme_2); defaultLast=3; shift ;;
    *) break ;;
  esac
done
if [ -z "$exe" ]; then
  for p in bench release asan debug; do
    if [ -x "$root/build/$p/app/parkade" ]; then exe="$root/build/$p/app/parkade"; break; fi
  done
fi
[ -x "$exe" ] || { echo "level-table: no parkade build found (cmake --preset bench)" >&2; exit 2; }
first="${1:-1}"; last="${2:-${1:-$defaultLast}}"

echo "| level | mission | spots | countdown (s) | autopilot time (s) | margin | stars | speed |"
echo "|---:|---|---:|---|---:|---:|---:|---:|"
status=0
for ((n = first; n <= last; n++)); do
  out="$("$exe" --bench-level "$n" ${scene[@]+"${scene[@]}"} 2>/dev/null || true)"
  line="$(grep '^report ' <<<"$out" || true)"
  speed="$(sed -n 's/.*: \([0-9]*\)x real time$/\1x/p' <<<"$out")"
  if [ -z "$line" ] || grep -q ' missing$' <<<"$line"; then
    echo "| $n | (no level) | | | | | | |"
    status=1
    continue
  fi
  awk -v speed="$speed" '
    function field(k,   i, kv) { for (i = 2; i <= NF; i++) { split($i, kv, "="); if (kv[1] == k) return kv[2] } return "" }
    {
      type = field("type"); spots = field("spots"); cd = field("countdown"); left = field("left")
      play = field("playtime"); stars = field("stars"); won = field("won"); level = field("level")
      if (type == "Crash") {
        time = play; margin = (90 - play) / 90; cdText = "-"
      } else {
        nc = split(cd, c, ","); nl = split(left, l, ","); total = 0; kept = 0
        for (i = 1; i <= nc; i++) total += c[i]
        for (i = 1; i <= nl && left != "-"; i++) kept += l[i]
        time = total - kept; margin = total > 0 ? kept / total : 0
        cdText = cd; gsub(",", " + ", cdText)
      }
      result = won == 1 ? stars : "lost"
      printf "| %s | %s | %s | %s | %.1f | %.0f %% | %s | %s |\n", level, type, spots, cdText, time, 100 * margin, result, speed
      exit won == 1 ? 0 : 1
    }' <<<"$line" || status=1
done
exit $status
