#!/usr/bin/env python3
"""Says how much of each level's road plan another level shares.

usage: tools/level-overlap.py [LEVEL ...]     (default: every level prefab, 5 to 24)

For each level prefab (content/prefabs/LevelN.json) it takes the ground positions of all its
objects, rounded to the metre, and prints the other level that has the largest share of them
(as it is, or mirrored east for west) and that share. A level with a road plan of its own shares
little with every other; a copy or a mirror image of another level shares most of its objects.
Needs python3 (no packages).
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def positions(path):
    """Ground positions (x, z) of every object of a prefab, parents' offsets added."""
    out = []

    def walk(node, off):
        p = node.get("position")
        here = off if p is None else (off[0] + p[0], off[1] + p[1], off[2] + p[2])
        if p is not None:
            out.append(here)
        for child in node.get("children", []):
            walk(child, here)

    with open(path, encoding="utf-8") as f:
        for child in json.load(f).get("children", []):
            walk(child, (0.0, 0.0, 0.0))
    return out


def key(p, mirror=False):
    return (round(-p[0] if mirror else p[0]), round(p[2]))


def main(args):
    levels = {}
    for n in range(1, 100):
        path = os.path.join(ROOT, "content", "prefabs", "Level%d.json" % n)
        if os.path.exists(path):
            levels[n] = positions(path)
    try:
        asked = [int(a) for a in args] or sorted(levels)
    except ValueError:
        print("usage: tools/level-overlap.py [LEVEL ...]", file=sys.stderr)
        return 2
    status = 0
    for n in asked:
        if n not in levels:
            print("level %d: no prefab content/prefabs/Level%d.json" % (n, n))
            status = 1
            continue
        mine = [key(p) for p in levels[n]]
        best = (0.0, None, "")
        for m, theirs in levels.items():
            if m == n:
                continue
            for mirror in (False, True):
                other = {key(p, mirror) for p in theirs}
                share = sum(1 for k in mine if k in other) / max(1, len(mine))
                if share > best[0]:
                    best = (share, m, " mirrored" if mirror else "")
        print("level %d: %d objects, shares %.0f %% with level %s%s"
              % (n, len(mine), 100 * best[0], best[1], best[2]))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
