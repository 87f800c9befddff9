#!/usr/bin/env bash
# Fails, naming each offending include (file:line and the rule it breaks), when a source of
# the project includes a layer above its own. `tools/check-layers.sh [ROOT]` checks the tree
# at ROOT (the project by default).
#
# The layers, bottom up. A file may include its own folder and any layer below it; folders
# on one line are side by side and include none of each other. engine/ never includes game/
# or app/, and game/ never includes app/.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"

layers='
support
input
scene
reflect
io
runtime
physics tween services audio
ui
render
vehicle
setup
game
app
'

# A folder missing from the table is an error of its own: a new folder takes its place here.
{ grep -rnE --include='*.cpp' --include='*.hpp' --include='*.h' --include='*.inl' \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](engine|game|app)/' engine game app 2>/dev/null || true; } |
  awk -v layers="$layers" '
    BEGIN {
        n = split(layers, rows, "\n"); rank = 0
        for (i = 1; i <= n; ++i) {
            if (rows[i] == "") continue
            ++rank; m = split(rows[i], names, " ")
            for (j = 1; j <= m; ++j) { level[names[j]] = rank; row[names[j]] = rows[i] }
        }
        bad = 0
    }
    # engine/<folder>/... is that folder; game/... and app/... are one layer each.
    function unit(path,   parts) {
        split(path, parts, "/")
        if (parts[1] == "engine") return parts[2]
        return parts[1]
    }
    {
        file = $0; sub(/:.*/, "", file)
        rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
        inc = rest; sub(/^[^<"]*[<"]/, "", inc); sub(/[>"].*$/, "", inc)
        from = unit(file); to = unit(inc)
        if (from == to) next
        where = file ":" line ": includes " inc ": "
        if (!(from in level)) { print where "the folder " from " has no place in the layer table"; bad = 1; next }
        if (!(to in level)) { print where "the folder " to " has no place in the layer table"; bad = 1; next }
        if (file ~ /^engine\// && inc !~ /^engine\//) {
            print where "engine/ never includes " to "/"; bad = 1; next
        }
        if (level[to] > level[from]) {
            print where from " is below " to " and may not include it"; bad = 1
        } else if (level[to] == level[from]) {
            print where from " and " to " sit side by side (" row[from] ") and include none of each other"; bad = 1
        }
    }
    END { exit bad }
  ' >&2 || {
  echo "layers: includes against the layer table in tools/check-layers.sh" >&2
  exit 1
}
echo "layers: every include goes down"
