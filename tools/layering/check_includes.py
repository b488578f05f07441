#!/usr/bin/env python3
"""Fails when a file of the app module includes a folder above its own.

The folders of src/app are stacked; a file may include its own folder and any
folder below it, never one above. The order is kept here and drawn in
docs/architecture.md. Usage: check_includes.py [SRC_APP_DIR]
"""
import os
import re
import sys

# Bottom to top. A longer prefix wins, so modes/views sits apart from modes.
LAYERS = [
    "config",
    "core",
    "modes",
    "art",
    "theme",
    "receipts",
    "account",
    "wallet",
    "modes/views",
    "home",
    "root",
]
RANK = {name: i for i, name in enumerate(LAYERS)}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    best = None
    for name in LAYERS:
        if path == name or path.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


def check(app_dir):
    problems = []
    for root, _, files in os.walk(app_dir):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, app_dir).replace(os.sep, "/")
            own = layer_of(rel)
            if own is None:
                problems.append(f"{rel}: not in any folder of the layer list")
                continue
            with open(full, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = layer_of(m.group(1))
                    if target is not None and RANK[target] > RANK[own]:
                        problems.append(f"{rel}:{number}: {own} includes {m.group(1)} from {target}, which sits above it")
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    app_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "src", "app")
    problems = check(app_dir)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"include check: {len(problems)} include(s) climb", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
