#!/usr/bin/env bash
# The layer check passes a tree whose includes go down and fails a planted upward include,
# naming file:line and the rule it breaks.
set -euo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tools/check-layers.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/engine/{scene,runtime,physics,ui,render,mystery} "$tree"/game/core "$tree"/app
printf '#include "engine/scene/Scene.hpp"\n' >"$tree/engine/runtime/Engine.cpp"
printf '#include "engine/ui/UiModule.hpp"\n#include "engine/runtime/Engine.hpp"\n' >"$tree/engine/render/Renderer.cpp"
printf '#include "engine/render/Renderer.hpp"\n' >"$tree/game/core/Game.cpp"
printf '#include "game/core/Game.hpp"\n' >"$tree/app/App.cpp"

fail() { echo "check-layers-test: $*" >&2; exit 1; }
"$check" "$tree" >/dev/null 2>&1 || fail "a tree whose includes all go down was rejected"

plant() { # file include message: the check must fail and print the message
  local file="$1" include="$2" expected="$3" out
  printf '// planted\n#include "%s"\n' "$include" >"$tree/$file"
  if out="$("$check" "$tree" 2>&1)"; then fail "$file including $include passed"; fi
  grep -qF "$expected" <<<"$out" || fail "expected \"$expected\" in: $out"
  rm "$tree/$file"
}
plant engine/scene/Component.cpp engine/runtime/Engine.hpp \
  "engine/scene/Component.cpp:2: includes engine/runtime/Engine.hpp: scene is below runtime and may not include it"
plant engine/ui/WorldTaps.cpp engine/render/Camera.hpp "ui is below render"
plant engine/ui/Hud.cpp game/core/Game.hpp "engine/ui/Hud.cpp:2: includes game/core/Game.hpp: engine/ never includes game/"
plant engine/physics/Body.cpp engine/tween/Tween.hpp "physics and tween sit side by side"
plant game/core/Menu.cpp app/App.hpp "game is below app"
plant engine/mystery/Thing.cpp engine/scene/Scene.hpp "the folder mystery has no place in the layer table"
echo "check-layers-test: ok"
