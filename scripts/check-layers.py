#!/usr/bin/env python3
"""Checks that every #include in src/ points the way the layers allow.

The layers, bottom up: the engine (knows nothing of racing), the game's
subsystems, content (what an editor would hold), app (main). A folder may
include itself, anything in a layer below it, and the same-layer folders
listed for it below. A new include that goes up, or a new tie between game
folders, fails this check: add the tie here, with its reason, only when the
design needs it.

Usage: check-layers.py [SRC_DIR]   (exit 1 and one line per bad include)
"""
import pathlib
import re
import sys

ENGINE = ["core", "prefs", "physics", "nav", "render", "gui", "ui", "audio", "input", "platform"]
GAME = ["race", "track", "vehicles", "hud", "data", "garage", "frontend", "i18n"]

# engine/<folder> -> the other engine folders it may include.
ENGINE_TIES = {
    "core": set(),
    "prefs": {"core"},
    "physics": {"core"},
    "nav": {"core"},
    "input": {"core"},
    "audio": {"core"},
    "render": {"core", "input"},  # the window reads the input service's events
    "gui": {"core", "render", "input"},
    "ui": {"core", "render", "input"},
    "platform": {"core", "input", "render", "audio", "prefs"},  # host services and the main loop sit on all of them
}

# game folder -> the other game folders it may include, and why.
GAME_TIES = {
    # The race runs the cars, and the cars read the race's state and layers.
    "race": {"vehicles", "track", "data", "hud"},  # hud: the race opens its pause / result menus
    "vehicles": {"race", "track", "data"},
    # Paths switch with the race's car list; the map reads the race's set-up.
    "track": {"race"},
    # The HUD draws the race and the cars.
    "hud": {"race", "vehicles", "track"},
    # Profiles read the race's tables; achievements and settings change screens.
    "data": {"race", "frontend"},
    "garage": {"data", "race", "frontend"},
    "frontend": {"race", "data", "hud", "vehicles"},
    "i18n": set(),
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+)/([^"]+)"')


def layer_of(rel):
    parts = rel.parts
    if parts[0] == "engine":
        return ("engine", parts[1] if len(parts) > 2 else "")
    return (parts[0], "")


def allowed(src, target_top, target_sub):
    top, sub = src
    if top == "engine":
        if target_top != "engine":
            return False
        return target_sub == sub or target_sub in ENGINE_TIES.get(sub, set())
    if target_top == "engine":
        return True
    if top in GAME:
        return target_top == top or target_top in GAME_TIES[top]
    if top == "content":
        return target_top in GAME or target_top == "content"
    if top == "app":
        return True
    return False


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    bad = []
    known = set(GAME) | {"engine", "content", "app"}
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        rel = path.relative_to(root)
        if rel.parts[0] not in known:
            bad.append(f"{rel}: a folder the layer check does not know; add it to scripts/check-layers.py")
            continue
        src = layer_of(rel)
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m or m.group(1) not in known:
                continue
            target_top = m.group(1)
            target_sub = m.group(2).split("/")[0] if target_top == "engine" else ""
            if not allowed(src, target_top, target_sub):
                bad.append(f"{rel}:{number}: includes {m.group(1)}/{m.group(2)} against the layers")
    for line in bad:
        print(line)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
