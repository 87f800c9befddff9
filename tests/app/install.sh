#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays the installed game: it has its
# version, its desktop entry and the icon it rendered of itself, and it runs a headless
# second on the content installed beside it. usage: install.sh BUILD_DIR
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prefix="$(realpath "$tmp")/prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; exit 1; }

exe="$prefix/bin/parkade"
content="$prefix/share/parkade/content"
icon="$prefix/share/icons/hicolor/256x256/apps/parkade.png"
desktop="$prefix/share/applications/parkade.desktop"
for f in "$exe" "$content/build.json" "$desktop" "$icon"; do
  [ -e "$f" ] || { echo "FAIL: $f was not installed"; exit 1; }
done
grep -qx "Exec=parkade" "$desktop" && grep -qx "Icon=parkade" "$desktop" || { echo "FAIL: $desktop"; exit 1; }
# A 256 x 256 PNG: the signature, then the IHDR's width and height.
[ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "FAIL: $icon is no PNG"; exit 1; }
[ "$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')" = "0000010000000100" ] || { echo "FAIL: $icon is not 256x256"; exit 1; }

"$exe" --version | grep -q "^parkade " || { echo "FAIL: the installed --version"; exit 1; }
# Run from elsewhere, with no hint where the content is: it finds its own.
(cd "$tmp" && env -u PARKADE_CONTENT "$exe" --headless --seconds 1 --prefs "$tmp/prefs.dat" --log "$tmp/run.log")
grep -q "content from $content" "$tmp/run.log" || { echo "FAIL: not the installed content:"; grep "content from" "$tmp/run.log"; exit 1; }
echo "installed and played from $prefix"
