#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments around a win and checks that the save then
# opens and holds either the whole win (progress, stars, unlock flag, coins) or none of it.
#
# usage: kill-around-wins.sh PARKADE [ROUNDS]
#
# Each round plays level 1 by autopilot on a fresh save, headless. Half the rounds are killed
# after a random share of the time a win takes (measured first on this machine); the other
# half right after the win's write shows up in the save folder, a random moment later. Then a
# second run opens the save and prints it.
set -uo pipefail
exe="$1"
rounds="${2:-30}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

cat >"$tmp/win.txt" <<'EOF'
pref set sv_ipreftutorial int 1
wait 4
autopilot on
wait 60
EOF
echo "dump prefs" >"$tmp/open.txt"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# True once the win's write has reached the folder (the temp file or the save itself).
win_written() { grep -qs "Game_LevelStars_1" "$1/prefs.dat" "$1/prefs.dat.tmp"; }

start_game() { # DIR
    "$exe" --headless --scene Game_Theme_1 --level 1 --car 1 --prefs "$1/prefs.dat" --log "$1/log" \
        --script "$tmp/win.txt" >/dev/null 2>&1 &
    pid=$!
}

# How long a start-to-win takes here.
mkdir "$tmp/calibrate"
t0=$(now_ms)
start_game "$tmp/calibrate"
until win_written "$tmp/calibrate"; do
    if ! kill -0 "$pid" 2>/dev/null; then echo "FAIL the calibration run ended without a win"; exit 1; fi
    sleep 0.002
done
win_ms=$(($(now_ms) - t0))
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "a win is written about ${win_ms} ms after the start"

whole=0 none=0 failures=0
award() { case "$1" in 1) echo 625 ;; 2) echo 775 ;; 3) echo 925 ;; *) echo x ;; esac; }
for ((round = 1; round <= rounds; round++)); do
    dir="$tmp/round$round"
    mkdir "$dir"
    start_game "$dir"
    if ((round % 2)); then
        # Somewhere from early in the win's time to a little after it: the calibration can
        # be taken while the machine is busier than in the rounds, so the window reaches well
        # before the measured time for some kills to land before the win.
        sleep "$(awk -v w="$win_ms" -v r="$RANDOM" 'BEGIN { printf "%.4f", w * (0.1 + 1.1 * r / 32767) / 1000 }')"
    else
        deadline=$(($(now_ms) + 20 * win_ms + 5000))
        until win_written "$dir" || (($(now_ms) > deadline)); do sleep 0.001; done
        sleep "0.00$((RANDOM % 10))"
    fi
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null

    if ! saved="$("$exe" --headless --prefs "$dir/prefs.dat" --log "$dir/open.log" --script "$tmp/open.txt" 2>&1)"; then
        echo "FAIL round $round: the save does not open"; echo "$saved"; failures=$((failures + 1)); continue
    fi
    value() { awk -v k="$1" '$1 == k { v = $3; gsub(/"/, "", v); print v }' <<<"$saved"; }
    levels="$(value sv_iprefLevels)" stars="$(value Game_LevelStars_1)"
    flags="$(value LevelSelectionStringArray)" coins="$(value sv_iprefMoneyEarned)"
    if [ "$levels" = 2 ] && [ -n "$stars" ] && [ "${flags:1:1}" = 1 ] && [ "$coins" = "$(award "$stars")" ]; then
        whole=$((whole + 1))
    elif [ "${levels:-1}" = 1 ] && [ -z "$stars" ] && [ "${flags:1:1}" != 1 ] && [ "${coins:-0}" = 0 ]; then
        none=$((none + 1))
    else
        echo "FAIL round $round: part of a win was saved (progress '$levels', stars '$stars', flags '$flags', coins '$coins')"
        echo "$saved"
        failures=$((failures + 1))
    fi
done

echo "$rounds kills: $whole with the whole win, $none with none of it, $failures with part of it or no save"
if ((failures > 0)); then exit 1; fi
# Kills that all landed on one side of the win would prove nothing.
if ((whole == 0 || none == 0)); then echo "FAIL the kills did not land on both sides of the win"; exit 1; fi
