#!/usr/bin/env python3
"""Fails when a file of the app module includes a folder above its own, or
when units of one folder need each other.

The folders of src/app are stacked; a file may include its own folder and any
folder below it, never one above. The order is kept here and drawn in
docs/architecture.md. Inside a folder a unit is a header with its .cpp (a .cpp
without a header of its own, such as session_remote.cpp, belongs to the
header it is named after); unit A needs unit B when either file of A includes
B's header, and no units may need each other, however long the way round.
With --loops-only the folder has no layers (the toolkit): only the loop rule
applies, and its files are named as they are included, from its parent.
Usage: check_includes.py [SRC_APP_DIR]
       check_includes.py --loops-only FOLDER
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

# Needs that close a loop, tolerated until their owner mends them. An entry
# whose need is gone fails the check, so none outlives its loop.
ALLOWED_NEEDS = {}


def layer_of(path):
    best = None
    for name in LAYERS:
        if path == name or path.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


def sources(app_dir, named_from=None):
    for root, _, files in os.walk(app_dir):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                full = os.path.join(root, name)
                yield os.path.relpath(full, named_from or app_dir).replace(os.sep, "/"), full


def includes(full):
    with open(full, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def check_layers(files):
    problems = []
    for rel, found in files.items():
        own = layer_of(rel)
        if own is None:
            problems.append(f"{rel}: not in any folder of the layer list")
            continue
        for number, target_path in found:
            target = layer_of(target_path)
            if target is not None and RANK[target] > RANK[own]:
                problems.append(f"{rel}:{number}: {own} includes {target_path} from {target}, which sits above it")
    return problems


def unit_of(rel, headers):
    """The unit a file belongs to: its own header's, or for a .cpp without one
    the longest header it is named after."""
    stem = rel.rsplit(".", 1)[0]
    if rel.endswith(".h") or stem + ".h" in headers:
        return stem
    folder, _, name = stem.rpartition("/")
    parts = name.split("_")
    for n in range(len(parts) - 1, 0, -1):
        candidate = (folder + "/" if folder else "") + "_".join(parts[:n])
        if candidate + ".h" in headers:
            return candidate
    return stem


def needs_graph(files):
    """unit -> {needed unit of the same folder: first file:line that shows it}"""
    headers = {rel for rel in files if rel.endswith(".h")}
    graph = {}
    for rel in sorted(files):
        unit = unit_of(rel, headers)
        folder = unit.rpartition("/")[0]
        edges = graph.setdefault(unit, {})
        for number, target in files[rel]:
            if target not in headers:
                continue
            needed = target.rsplit(".", 1)[0]
            if needed != unit and needed.rpartition("/")[0] == folder:
                edges.setdefault(needed, f"{rel}:{number}")
    return graph


def strongly_connected(graph):
    """Tarjan's components of more than one unit, each sorted, in name order."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, {})):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return sorted(found)


def cycle_through(graph, members, start):
    """A shortest way from start back to itself inside the component."""
    inside = set(members)
    came_from = {start: None}
    queue = [start]
    while queue:
        v = queue.pop(0)
        for w in sorted(graph[v]):
            if w == start:
                way = [v]
                while way[-1] != start:
                    way.append(came_from[way[-1]])
                return list(reversed(way)) + [start]
            if w in inside and w not in came_from:
                came_from[w] = v
                queue.append(w)
    return [start]


def check_loops(files, allowed):
    graph = needs_graph(files)
    problems = []
    for unit, needed in sorted(allowed):
        if graph.get(unit, {}).pop(needed, None) is None:
            problems.append(f"{unit} no longer needs {needed}: take it off the allowed needs")
    for members in strongly_connected(graph):
        names = [m.rpartition("/")[2] for m in members]
        folder = members[0].rpartition("/")[0]
        way = " -> ".join(u.rpartition("/")[2] for u in cycle_through(graph, members, members[0]))
        lines = [f"{folder}: units need each other: {', '.join(names)} (for one: {way})"]
        for unit in members:
            for needed, where in sorted(graph[unit].items()):
                if needed in members:
                    lines.append(f"  {where}: {unit.rpartition('/')[2]} needs {needed.rpartition('/')[2]}")
        problems.append("\n".join(lines))
    return problems


def check(app_dir, allowed=ALLOWED_NEEDS):
    files = {rel: list(includes(full)) for rel, full in sources(app_dir)}
    return check_layers(files) + check_loops(files, allowed)


def check_folder_loops(folder):
    parent = os.path.dirname(os.path.abspath(folder))
    files = {rel: list(includes(full)) for rel, full in sources(folder, parent)}
    return check_loops(files, {})


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = sys.argv[1:]
    if args[:1] == ["--loops-only"] and len(args) == 2:
        problems = check_folder_loops(args[1])
    elif len(args) <= 1 and args[:1] != ["--loops-only"]:
        problems = check(args[0] if args else os.path.join(here, "..", "..", "src", "app"))
    else:
        print("usage: check_includes.py [SRC_APP_DIR] | --loops-only FOLDER", file=sys.stderr)
        return 2
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"include check: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
