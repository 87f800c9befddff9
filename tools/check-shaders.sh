#!/usr/bin/env bash
# Validates every shader as GLSL 330 core and as GLSL ES 300.
# Shaders live in engine/render/shaders as NAME.vert / NAME.frag written without a
# #version line; the line is prepended here for each dialect.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$root/engine/render/shaders"
[ -d "$dir" ] || exit 0
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
status=0
shopt -s nullglob
for f in "$dir"/*.vert "$dir"/*.frag; do
  ext="${f##*.}"
  base="$(basename "$f")"
  { echo "#version 330 core"; cat "$f"; } > "$tmp/330.$ext"
  { echo "#version 300 es"; echo "precision highp float;"; cat "$f"; } > "$tmp/es.$ext"
  for d in 330 es; do
    if ! out="$(glslangValidator "$tmp/$d.$ext" 2>&1)"; then
      echo "shader $base fails as $d:"; echo "$out"; status=1
    fi
  done
done
[ $status -eq 0 ] && echo "shaders: all valid as GLSL 330 and GLSL ES 300"
exit $status
