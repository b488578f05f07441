#!/usr/bin/env python3
"""The include check on small planted trees: downward and same-folder includes
pass, a climbing include fails, modes/views ranks above modes, and units of one
folder that need each other fail, however long the way round; a folder
without layers (the toolkit) is checked for loops alone."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_includes.py")
sys.path.insert(0, HERE)
import check_includes  # noqa: E402
from source_lines import planted  # noqa: E402


def tree(files):
    return planted(files)


def inc(*headers):
    return "".join(f'#include "{h}"\n' for h in headers)


# A loop of three units in one folder, closed by c's header.
TRIANGLE = {
    "home/a.h": "", "home/a.cpp": inc("home/a.h", "home/b.h"),
    "home/b.h": "", "home/b.cpp": inc("home/b.h", "home/c.h"),
    "home/c.h": inc("home/a.h"), "home/c.cpp": inc("home/c.h"),
}

# (name, files, allowed needs, expected problem count)
CASES = [
    ("downward and own folder", {"theme/a.cpp": inc("core/json.h", "theme/b.h") + "#include <QWidget>\n"}, {}, 0),
    ("toolkit and unknown roots are free", {"core/a.cpp": inc("toolkit/view.h", "local.h")}, {}, 0),
    ("core climbing to theme", {"core/a.cpp": inc("theme/tovira_theme.h")}, {}, 1),
    ("account climbing to home", {"account/login.cpp": '#  include "home/main_shell.h"\n'}, {}, 1),
    ("mode services climbing to their views", {"modes/a.cpp": inc("modes/views/snow.h")}, {}, 1),
    ("mode views using mode services and the wallet", {"modes/views/a.cpp": inc("modes/app_modes.h", "wallet/x.h")}, {}, 0),
    ("a file outside every folder", {"stray.cpp": "\n"}, {}, 1),
    ("a chain of units", {"home/a.h": "", "home/a.cpp": inc("home/a.h", "home/b.h"), "home/b.h": inc("home/c.h"), "home/c.h": ""}, {}, 0),
    ("two units whose sources include each other", {"root/a.h": "", "root/a.cpp": inc("root/b.h"), "root/b.h": "", "root/b.cpp": inc("root/a.h")}, {}, 1),
    ("a loop of three closed by a header", TRIANGLE, {}, 1),
    ("two loops in two folders", {**TRIANGLE, "art/x.h": inc("art/y.h"), "art/y.h": inc("art/x.h")}, {}, 2),
    ("a .cpp without a header counts for the header it is named after",
     {"core/store.h": "", "core/store_pin.cpp": inc("core/store.h", "core/keys.h"), "core/keys.h": "", "core/keys.cpp": inc("core/store.h")}, {}, 1),
    ("the same name in another folder is another unit",
     {"modes/a.h": "", "modes/a.cpp": inc("modes/b.h"), "modes/b.h": "", "modes/views/b.h": "", "modes/views/b.cpp": inc("modes/a.h")}, {}, 0),
    ("an allowed need takes its loop out", TRIANGLE, {("home/c", "home/a"): "planted"}, 0),
    ("an allowed need that is gone", {"home/a.h": ""}, {("home/a", "home/b"): "planted"}, 1),
]

failed = 0


def expect(name, ok, detail=""):
    global failed
    if not ok:
        failed += 1
        print(f"FAIL {name}\n{detail}")
    else:
        print(f"ok   {name}")


for name, files, allowed, expected in CASES:
    problems = check_includes.check(tree(files), allowed)
    expect(name, len(problems) == expected, f"{len(problems)} problem(s), expected {expected}:\n" + "\n".join(problems))

# Run as the suite runs it: a planted loop fails and is named unit by unit, in order.
got = subprocess.run([sys.executable, CHECK, tree(TRIANGLE)], capture_output=True, text=True)
expect("the program fails on a planted loop and names it in order",
       got.returncode == 1 and "home: units need each other: a, b, c (for one: a -> b -> c -> a)" in got.stderr, got.stderr)

# A folder without layers, its files included by the folder's name: only loops count.
TOOLKIT = {
    "toolkit/nav.h": "", "toolkit/nav.cpp": inc("toolkit/nav.h", "toolkit/bar.h"),
    "toolkit/bar.h": "", "toolkit/bar.cpp": inc("toolkit/bar.h", "toolkit/clock.h"), "toolkit/clock.h": "",
}
for name, extra, code, message in [
    ("a toolkit without loops passes", {}, 0, ""),
    ("a toolkit loop fails", {"toolkit/bar.cpp": inc("toolkit/bar.h", "toolkit/nav.h")}, 1,
     "toolkit: units need each other: bar, nav (for one: bar -> nav -> bar)"),
]:
    root = tree({**TOOLKIT, **extra})
    got = subprocess.run([sys.executable, CHECK, "--loops-only", os.path.join(root, "toolkit")],
                         capture_output=True, text=True)
    expect(name, got.returncode == code and message in got.stderr, got.stderr)

sys.exit(1 if failed else 0)
