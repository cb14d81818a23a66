#!/usr/bin/env python3
"""Checks that every include runs down the floors of docs/layers.md.

In game/, a file includes only its own folder and folders on floors below its own; engine/'s
folders keep a floor order of their own. engine/, content/ and platform/ never include game/ or
app/; engine/ includes neither content/ nor platform/. An include is read the way the compiler
finds it: a path relative to the file ("../stage/X.h", "Thing.h") and an angle-bracket include
of the project's own tree (<game/stage/X.h>) count as much as "game/stage/X.h". Prints one line
per offending include (file:line: the include, and why) and exits 1 when there is any.

Usage: check_layers.py [ROOT]
"""
import os
import re
import sys

# game/ from the top floor down; folders on one line share a floor and may not include each other.
GAME_FLOORS = [
    ["devtools"],
    ["bot", "demo"],
    ["flow"],
    ["ads"],
    ["progress"],
    ["stage"],
    ["story"],
    ["map"],
    ["creatures"],
    ["tiles"],
    ["buffs"],
    ["items"],
    ["player"],
    ["world"],
    ["audio", "ui"],
    ["data"],
    ["common"],
    [""],  # game/GameTypes.h and the other files at the root of game/
]
# engine/ from the top floor down, as game/ above. engine/Engine.h (the frame loop's interface)
# stands at the bottom with core/; the engine's other root files (Engine.cpp, the Core.h umbrella)
# stand at the top, since they gather every folder.
ENGINE_FLOORS = [
    ["<root>"],
    ["automation"],
    ["ui"],
    ["input"],
    ["render", "physics", "audio"],
    ["scene"],
    ["core", "Engine.h"],
]
# The layers below game/: what each may include besides itself.
LAYER_MAY_INCLUDE = {
    "app": {"game", "content", "platform", "engine"},
    "game": {"content", "platform", "engine"},
    "content": {"engine"},
    "platform": {"engine"},
    "engine": set(),
}
INCLUDE = re.compile(r'^\s*#\s*include\s*(["<])([^">]+)[">]')
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def floor_of(folder, floors=GAME_FLOORS):
    for i, names in enumerate(floors):
        if folder in names:
            return i
    return None


def engine_folder(path):
    """'engine/ui/UI.h' -> 'ui'; 'engine/Engine.h' -> 'Engine.h'; 'engine/Core.h' -> '<root>'."""
    parts = path.split("/")
    if len(parts) > 2:
        return parts[1]
    return "Engine.h" if parts[1] == "Engine.h" else "<root>"


def resolve(root, src, target, quoted):
    """The include as a path from the tree's root, as the compiler would find it: a quoted path
    beside the including file first, then from the root (the project's include path). None for a
    header from outside the tree (a library's or the system's)."""
    if quoted:
        beside = os.path.normpath(os.path.join(os.path.dirname(src), target)).replace(os.sep, "/")
        if (target.startswith(".") or os.path.exists(os.path.join(root, beside))) and not beside.startswith(".."):
            return beside
    normal = os.path.normpath(target).replace(os.sep, "/")
    if normal.split("/")[0] in LAYER_MAY_INCLUDE:
        return normal
    return None


def game_folder(path):
    """'game/tiles/MapTile.h' -> 'tiles'; 'game/GameTypes.h' -> ''."""
    parts = path.split("/")
    return parts[1] if len(parts) > 2 else ""


def check_include(src, target):
    """None when src may include target, else the reason."""
    src_layer, dst_layer = src.split("/")[0], target.split("/")[0]
    if dst_layer not in LAYER_MAY_INCLUDE:
        return None  # a header of a library, or of the file's own folder
    if src_layer != dst_layer:
        if dst_layer in LAYER_MAY_INCLUDE.get(src_layer, set()):
            return None
        return f"{src_layer}/ may not include {dst_layer}/"
    if src_layer == "engine":
        a, b = engine_folder(src), engine_folder(target)
        if a == b:
            return None
        fa, fb = floor_of(a, ENGINE_FLOORS), floor_of(b, ENGINE_FLOORS)
        if fa is None or fb is None:
            missing = a if fa is None else b
            return f"engine/{missing}/ has no floor in tools/check_layers.py (add it there and to docs/layers.md)"
        if fb > fa:
            return None
        where = "the same floor as" if fb == fa else "a floor above"
        return f"engine/{b}/ stands on {where} engine/{a}/"
    if src_layer != "game":
        return None
    a, b = game_folder(src), game_folder(target)
    if a == b:
        return None
    fa, fb = floor_of(a), floor_of(b)
    if fa is None:
        return f"game/{a}/ has no floor in tools/check_layers.py (add it there and to docs/layers.md)"
    if fb is None:
        return f"game/{b}/ has no floor in tools/check_layers.py (add it there and to docs/layers.md)"
    if fb > fa:
        return None
    where = "the same floor as" if fb == fa else "a floor above"
    return f"game/{b}/ stands on {where} game/{a}/ (a lower floor raises a signal instead)"


def scan(root):
    problems = []
    for top in LAYER_MAY_INCLUDE:
        for d, _, files in os.walk(os.path.join(root, top)):
            for f in sorted(files):
                if not f.endswith(SOURCES):
                    continue
                rel = os.path.relpath(os.path.join(d, f), root).replace(os.sep, "/")
                with open(os.path.join(d, f), encoding="utf-8", errors="replace") as fh:
                    for n, line in enumerate(fh, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        quoted, name = m.group(1) == '"', m.group(2)
                        target = resolve(root, rel, name, quoted)
                        if target is None:
                            continue
                        why = check_include(rel, target)
                        if why:
                            shown = f'"{name}"' if quoted else f"<{name}>"
                            problems.append(f"{rel}:{n}: #include {shown}: {why}")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = scan(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) run up the floors; see docs/layers.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
