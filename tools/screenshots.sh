#!/usr/bin/env bash
# Renders one picture of each screen of the game from headless runs, for README.md.
# usage: tools/screenshots.sh [PARKADE] [OUT_DIR] [WxH]
#   PARKADE  the program (default: the release build, built when missing)
#   OUT_DIR  where the PNGs go (default: docs/screenshots)
#   WxH      the frame size (default: 960x540; 540x960 for portrait)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe="${1:-$root/build/release/app/parkade}"
out="${2:-$root/docs/screenshots}"
size="${3:-960x540}"
if [ ! -x "$exe" ]; then
  "$root/tools/deps.sh"
  cmake --preset release -S "$root" >/dev/null
  cmake --build --preset release --target parkade
fi
mkdir -p "$out"
out="$(cd "$out" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

# shot NAME ARGS... : runs the script on stdin with ARGS on a fresh save.
shot() {
  local name="$1"
  shift
  cat >"$tmp/$name.txt"
  rm -f "$tmp/prefs.dat"*
  "$exe" --headless --size "$size" --prefs "$tmp/prefs.dat" --log "$tmp/$name.log" --date 2026-06-01 "$@" \
    --script "$tmp/$name.txt" || { echo "screenshots: $name failed (log: $tmp/$name.log)" >&2; cat "$tmp/$name.log" >&2; exit 1; }
  echo "$out/$name.png"
}

shot menu --scene MenuScene <<EOS
wait 3
screenshot $out/menu.png
EOS
shot settings --scene MenuScene <<EOS
wait 3
tap @Settings
wait 1.5
screenshot $out/settings.png
EOS
shot loading --scene MenuScene <<EOS
wait 3
tap @Play
wait 1
expect scene LoadScene
screenshot $out/loading.png
EOS
shot showroom --scene CarSelection <<EOS
wait 3
screenshot $out/showroom.png
EOS
shot levels --scene LevelSelection --car 1 <<EOS
wait 3
screenshot $out/levels.png
EOS
shot tutorial --level 1 <<EOS
wait 2.5
screenshot $out/tutorial.png
EOS
shot driving --level 1 <<EOS
pref set sv_ipreftutorial int 1
wait 4
autopilot on
wait 6
screenshot $out/driving.png
EOS
shot pause --level 1 <<EOS
pref set sv_ipreftutorial int 1
wait 4
tap @Pause
wait 3
screenshot $out/pause.png
EOS
shot win --level 1 <<EOS
pref set sv_ipreftutorial int 1
wait 4
hold Up 2.77
hold Down 3
wait 1
tap HUD/PlayArea/Gears/1
wait 1.1
expect state LevelComplete
wait 4.5
screenshot $out/win.png
EOS
shot loss --level 1 <<EOS
pref set sv_ipreftutorial int 1
wait 95
expect state LevelFail
wait 3
screenshot $out/loss.png
EOS
