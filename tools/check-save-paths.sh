#!/usr/bin/env bash
# Hands the game save paths that are not saves and checks that each is refused at start
# with a message and exit 2, and that nothing there was renamed, replaced or written.
# usage: check-save-paths.sh PARKADE
set -uo pipefail
exe="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0

# A device node of our own when we may make one (as root, /dev/null itself could be
# renamed); otherwise the real one, which a user cannot rename anyway.
device() { # NAME MAJOR MINOR REAL
    if [ "$(id -u)" = 0 ] && mknod "$tmp/$1" c "$2" "$3" 2>/dev/null; then echo "$tmp/$1"; else echo "$4"; fi
}

# What a folder holds, for before and after (names, kinds, inodes, sizes, contents).
state() {
    find "$tmp/case" -printf '%p %y %i %s %l\n' | sort
    find "$tmp/case" -type f -exec md5sum {} + 2>/dev/null | sort
}

check() { # NAME PATH
    local name="$1" path="$2"
    local before after out code
    before="$(state; stat -c '%F %i' "$path" 2>/dev/null)"
    out="$("$exe" --headless --seconds 1 --log "$tmp/log" --prefs "$path" 2>&1)"
    code=$?
    after="$(state; stat -c '%F %i' "$path" 2>/dev/null)"
    if [ "$code" != 2 ]; then
        echo "FAIL $name: exit $code, not 2"; failures=$((failures + 1))
    elif ! grep -q "parkade: " <<<"$out"; then
        echo "FAIL $name: no message"; failures=$((failures + 1))
    elif [ "$before" != "$after" ]; then
        echo "FAIL $name: the folder changed"; diff <(echo "$before") <(echo "$after"); failures=$((failures + 1))
    else
        echo "ok   $name: $out"
    fi
}

fresh() { rm -rf "$tmp/case"; mkdir -p "$tmp/case"; }

fresh; check "empty name" ""
fresh; null="$(device null 1 3 /dev/null)"; check "null device" "$null"
fresh; zero="$(device zero 1 5 /dev/zero)"; check "zero device" "$zero"
fresh; full="$(device full 1 7 /dev/full)"; check "full device" "$full"
fresh; mkdir "$tmp/case/saves"; check "folder" "$tmp/case/saves"
fresh; mkfifo "$tmp/case/pipe"; check "fifo" "$tmp/case/pipe"
fresh; mkdir "$tmp/case/real"; ln -s "$tmp/case/real" "$tmp/case/link"; check "link to a folder" "$tmp/case/link"
fresh; ln -s "$null" "$tmp/case/link"; check "link to a device" "$tmp/case/link"
fresh; printf 'my notes\n' >"$tmp/case/notes.txt"; check "somebody else's file" "$tmp/case/notes.txt"

if [ "$failures" -gt 0 ]; then echo "$failures case(s) failed"; exit 1; fi
echo "every path that is not a save was refused"
