#!/usr/bin/env bash
# Validates every shader as GLSL 330 core and as GLSL ES 300.
# Shaders live in engine/render/shaders as NAME.vert / NAME.frag without a #version line,
# wrapped in a C++ raw-string line pair (R"GLSL( ... )GLSL") so the engine can #include
# them; the wrapper is stripped here and the #version line of each dialect prepended,
# exactly as the engine does at run time.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$root/engine/render/shaders"
[ -d "$dir" ] || exit 0
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
status=0
count=0
shopt -s nullglob
for f in "$dir"/*.vert "$dir"/*.frag; do
  ext="${f##*.}"
  base="$(basename "$f")"
  body="$(sed -e '/^R"GLSL($/d' -e '/^)GLSL"$/d' "$f")"
  # Each shader also builds with the variants' defines: TEXTURED (meshes with a texture)
  # and FACETED (meshes shaded one colour per triangle), alone and together.
  variants=("" "#define TEXTURED 1" "#define FACETED 1" $'#define TEXTURED 1\n#define FACETED 1')
  names=()
  for i in "${!variants[@]}"; do
    { echo "#version 330 core"; echo "${variants[$i]}"; echo "$body"; } > "$tmp/330v$i.$ext"
    { echo "#version 300 es"; echo "precision highp float;"; echo "${variants[$i]}"; echo "$body"; } > "$tmp/esv$i.$ext"
    names+=("330v$i" "esv$i")
  done
  for d in "${names[@]}"; do
    if ! out="$(glslangValidator "$tmp/$d.$ext" 2>&1)"; then
      echo "shader $base fails as $d:"; echo "$out"; status=1
    fi
  done
  count=$((count + 1))
done
[ $status -eq 0 ] && echo "shaders: all $count valid as GLSL 330 and GLSL ES 300"
exit $status
