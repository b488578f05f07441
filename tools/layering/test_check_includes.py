#!/usr/bin/env python3
"""The include check on small planted trees: downward and same-folder includes
pass, a climbing include fails, and modes/views ranks above modes."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_includes.py")


def tree(files):
    root = tempfile.mkdtemp()
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    return root


def run(files):
    return subprocess.run([sys.executable, CHECK, tree(files)], capture_output=True, text=True)


CASES = [
    ("downward and own folder", {"theme/a.cpp": '#include "core/json.h"\n#include "theme/b.h"\n#include <QWidget>\n'}, 0),
    ("toolkit and unknown roots are free", {"core/a.cpp": '#include "toolkit/view.h"\n#include "local.h"\n'}, 0),
    ("core climbing to theme", {"core/a.cpp": '#include "theme/tovira_theme.h"\n'}, 1),
    ("account climbing to home", {"account/login.cpp": '#  include "home/main_shell.h"\n'}, 1),
    ("mode services climbing to their views", {"modes/a.cpp": '#include "modes/views/snow.h"\n'}, 1),
    ("mode views using mode services and the wallet", {"modes/views/a.cpp": '#include "modes/app_modes.h"\n#include "wallet/x.h"\n'}, 0),
    ("a file outside every folder", {"stray.cpp": "\n"}, 1),
]

failed = 0
for name, files, expected in CASES:
    got = run(files)
    if got.returncode != expected:
        failed += 1
        print(f"FAIL {name}: exit {got.returncode}, expected {expected}\n{got.stderr}")
    else:
        print(f"ok   {name}")
sys.exit(1 if failed else 0)
